// Throughput of the secure storage: our Blowfish against OpenSSL's Blowfish (legacy
// provider, BF-ECB) on the same buffer in the same run, the database masking transform, and
// saving and loading 1 MiB containers. After the run the ratios to OpenSSL are printed.
#include "util/Blowfish.h"
#include "util/MaskIo.h"
#include "util/SecureFile.h"
#include "util/StorageKeys.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const size_t kBufferSize = size_t(1) << 20;

// A key like the program's: 20 printable bytes, then 20 bytes of 0x80 or more.
CStorageKeys BenchKeys()
{
    CStorageKeys keys;
    for (size_t i = 0; i < kStorageKeyLength; ++i)
        keys.key[i] = i < 20 ? uint8_t('a' + i) : uint8_t(0x80 + i * 3);
    keys.maskLeft = 0x1234ABCD;
    keys.maskRight = 0x9876FEDC;
    return keys;
}

std::vector<uint8_t> RandomBuffer(size_t size)
{
    std::mt19937 random(7);
    std::vector<uint8_t> buffer(size);
    for (uint8_t& b : buffer)
        b = static_cast<uint8_t>(random());
    return buffer;
}

// A log document's typical text: many similar sample elements.
std::string LogText(size_t size)
{
    std::string xml = "<log_document><log_data version='1.0'>";
    for (int i = 0; xml.size() < size; ++i)
        xml += "<v t='" + std::to_string(i * 50) + "' r='" + std::to_string(i % 97) + "' x='" +
               std::to_string((i * 7919) % 10007) + "'/>";
    return xml.substr(0, size);
}

void OurBlowfish(benchmark::State& state, bool encrypt)
{
    BlowfishContext context;
    const CStorageKeys keys = BenchKeys();
    blowfish_key_setup(context, keys.key.data(), keys.key.size());
    std::vector<uint8_t> buffer = RandomBuffer(kBufferSize);
    for (auto _ : state) {
        if (encrypt)
            blowfish_encrypt_blocks(context, buffer.data(), buffer.size());
        else
            blowfish_decrypt_blocks(context, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

void OpenSslBlowfish(benchmark::State& state, bool encrypt)
{
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    if (!legacy || !standard || !cipher) {
        state.SkipWithError("OpenSSL's legacy provider with BF-ECB is not available");
        return;
    }
    const CStorageKeys keys = BenchKeys();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(keys.key.size()));
    EVP_CipherInit_ex(context, nullptr, nullptr, keys.key.data(), nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context, 0);

    std::vector<uint8_t> buffer = RandomBuffer(kBufferSize);
    for (auto _ : state) {
        int written = 0;
        EVP_CipherUpdate(context, buffer.data(), &written, buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
}

void BlowfishEncrypt(benchmark::State& state)
{
    OurBlowfish(state, true);
}
void BlowfishDecrypt(benchmark::State& state)
{
    OurBlowfish(state, false);
}
void OpenSslBlowfishEncrypt(benchmark::State& state)
{
    OpenSslBlowfish(state, true);
}
void OpenSslBlowfishDecrypt(benchmark::State& state)
{
    OpenSslBlowfish(state, false);
}
BENCHMARK(BlowfishEncrypt);
BENCHMARK(OpenSslBlowfishEncrypt);
BENCHMARK(BlowfishDecrypt);
BENCHMARK(OpenSslBlowfishDecrypt);

// What SQLite's reads of the parameter database cost: deciphering pages at their offsets.
void MaskedPageDecipher(benchmark::State& state)
{
    StorageCipher cipher;
    MakeStorageCipher(BenchKeys(), cipher);
    std::vector<uint8_t> buffer = RandomBuffer(kBufferSize);
    const size_t pageSize = 4096;
    for (auto _ : state) {
        for (size_t offset = 0; offset < buffer.size(); offset += pageSize)
            mask_io_block(cipher, MaskDirection::Decipher, buffer.data() + offset, pageSize,
                          static_cast<uint32_t>(offset));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(MaskedPageDecipher);

std::string BenchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Throughput counts the document's bytes (N), as the user sees them.
void ContainerSave(benchmark::State& state, const std::string& data)
{
    SetStorageKeys(BenchKeys());
    const std::string path = BenchPath("velmora-bench-save.vlg");
    CSecureFile file;
    for (auto _ : state) {
        if (!file.SaveData(data.data(), static_cast<int32_t>(data.size()), path))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    std::filesystem::remove(path);
}

void ContainerLoad(benchmark::State& state, const std::string& data)
{
    SetStorageKeys(BenchKeys());
    const std::string path = BenchPath("velmora-bench-load.vlg");
    CSecureFile file;
    if (!file.SaveData(data.data(), static_cast<int32_t>(data.size()), path)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        if (!file.LoadData(path))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    std::filesystem::remove(path);
}

void ContainerSaveLogText(benchmark::State& state)
{
    ContainerSave(state, LogText(kBufferSize));
}
void ContainerLoadLogText(benchmark::State& state)
{
    ContainerLoad(state, LogText(kBufferSize));
}
void ContainerSaveRandom(benchmark::State& state)
{
    const std::vector<uint8_t> random = RandomBuffer(kBufferSize);
    ContainerSave(state, std::string(random.begin(), random.end()));
}
void ContainerLoadRandom(benchmark::State& state)
{
    const std::vector<uint8_t> random = RandomBuffer(kBufferSize);
    ContainerLoad(state, std::string(random.begin(), random.end()));
}
// Wall-clock time: a save waits for the disk before it replaces the previous file.
BENCHMARK(ContainerSaveLogText)->UseRealTime();
BENCHMARK(ContainerLoadLogText)->UseRealTime();
BENCHMARK(ContainerSaveRandom)->UseRealTime();
BENCHMARK(ContainerLoadRandom)->UseRealTime();

// The console report, plus the bytes per second of each run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the mean stands for the benchmark.
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean";
            if (rate != run.counters.end() && !run.error_occurred && usable)
                m_rates[run.run_name.function_name] = rate->second.value;
        }
    }

    void PrintRatios() const
    {
        for (const char* direction : {"Encrypt", "Decrypt"}) {
            const auto ours = m_rates.find(std::string("Blowfish") + direction);
            const auto theirs = m_rates.find(std::string("OpenSslBlowfish") + direction);
            if (ours == m_rates.end() || theirs == m_rates.end())
                continue;
            std::printf("Blowfish %s: ours %.1f MB/s, OpenSSL %.1f MB/s, ratio %.2f\n", direction, ours->second / 1e6,
                        theirs->second / 1e6, ours->second / theirs->second);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
