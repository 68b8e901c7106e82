// Speed of the tuner link's framing against OpenSSL's RC4 on the same buffer. Framing a
// chunk costs an LZF attempt, a CRC-32, an RC4 key schedule and keystream, and escaping;
// it should reach at least half the speed of OpenSSL's RC4 alone.
#include "comm/Rc4.h"
#include "comm/RslipFrame.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// XmlText repeats the same markup on every line, while RandomBytes comes from a generator with no
// repeated structure, so the frame encoder sees both text with many repeats and bytes with few.
enum class Payload {
    XmlText,
    RandomBytes,
};

// ByteByByte leaves only the per-byte write hook in place; InBlocks also sets tx_block_hook, so
// the encoder can hand over runs of bytes at once.
enum class Transmit {
    ByteByByte,
    InBlocks,
};

// A full chunk as the link sends it: header and 8192 bytes.
std::vector<uint8_t> MakePayload(Payload kind, size_t length = RSLIP_CHUNK_HEADER_SIZE + RSLIP_CHUNK_DATA_LIMIT)
{
    std::vector<uint8_t> bytes;
    if (kind == Payload::XmlText) {
        for (int n = 0; bytes.size() < length; ++n) {
            // For n = 2 this gives "<param id='15838' value='62.2' units='rpm'/>", so ids and
            // values change from line to line while the markup stays the same.
            const std::string line = "<param id='" + std::to_string(n * 7919 % 100003) + "' value='" +
                                     std::to_string(n * 31 % 997) + "." + std::to_string(n % 10) + "' units='rpm'/>";
            bytes.insert(bytes.end(), line.begin(), line.end());
        }
    } else {
        // A fixed seed gives identical bytes on every run, so results can be compared between
        // runs.
        uint32_t seed = 12345;
        while (bytes.size() < length) {
            // This is a linear congruential step modulo 2^32, through unsigned wraparound; the
            // byte is taken from bits 16 to 23 because the low bits of such a generator repeat
            // with short periods.
            seed = seed * 1103515245u + 12345u;
            bytes.push_back(static_cast<uint8_t>(seed >> 16));
        }
    }
    // The text loop overshoots by part of a line, so the payload is cut to exactly length,
    // possibly in the middle of a tag.
    bytes.resize(length);
    return bytes;
}

// The line as memory, as lean as a byte hook can be: writes go to a cursor, reads come from
// one, and a rewind starts again.
struct MemoryLine
{
    // Write and WriteBlock never compare the cursor with the vector's size, so every frame written
    // between two rewinds must fit in these bytes.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4 * RSLIP_BUFFER_SIZE);
    uint8_t* cursor = bytes.data();
    // end starts at the beginning, so Read returns -1 until EndWriting has marked how far a frame
    // reached.
    const uint8_t* end = bytes.data();

    void Rewind() { cursor = bytes.data(); }
    void EndWriting() { end = cursor; }

    // user is the &line passed to rslip_init, so every hook reaches the same MemoryLine.
    static MemoryLine& Of(rslip_context* context) { return *static_cast<MemoryLine*>(context->user); }
    static int Write(rslip_context* context, uint8_t byte)
    {
        *Of(context).cursor++ = byte;
        return 0;
    }
    static int WriteBlock(rslip_context* context, const uint8_t* bytes, size_t count)
    {
        MemoryLine& line = Of(context);
        std::memcpy(line.cursor, bytes, count);
        line.cursor += count;
        return 0;
    }
    static int Read(rslip_context* context, int)
    {
        MemoryLine& line = Of(context);
        // The int argument is ignored, and -1 marks that the written bytes have run out.
        return line.cursor < line.end ? *line.cursor++ : -1;
    }
};

std::array<uint8_t, RSLIP_SECRET_SIZE> BenchSecret()
{
    std::array<uint8_t, RSLIP_SECRET_SIZE> secret{};
    for (size_t n = 0; n < secret.size(); ++n)
        secret[n] = static_cast<uint8_t>(0x10 + n);
    return secret;
}

// Each iteration rewinds first, so every frame overwrites the last one from the start of the
// buffer instead of running past its end.
void FrameEncode(benchmark::State& state, Payload kind, Transmit transmit)
{
    const std::vector<uint8_t> payload = MakePayload(kind);
    MemoryLine line;
    rslip_context context;
    rslip_init(&context, &MemoryLine::Write, &MemoryLine::Read, &line, BenchSecret());
    if (transmit == Transmit::InBlocks)
        context.tx_block_hook = &MemoryLine::WriteBlock;
    for (auto _ : state) {
        line.Rewind();
        rslip_write_frame(&context, payload.data(), payload.size(), 0);
        benchmark::DoNotOptimize(line.bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
    // The carried-to-plain ratio over the whole run is scaled to one payload; for example, if the
    // link carried half the plain bytes, a chunk of N bytes would report N/2.
    state.counters["carried_bytes"] = static_cast<double>(context.bytes_sent_carried) /
                                      static_cast<double>(context.bytes_sent_plain) *
                                      static_cast<double>(payload.size());
    rslip_free(&context);
}

void FrameDecode(benchmark::State& state, Payload kind)
{
    const std::vector<uint8_t> payload = MakePayload(kind);
    MemoryLine line;
    rslip_context context;
    rslip_init(&context, &MemoryLine::Write, &MemoryLine::Read, &line, BenchSecret());
    // The frame is encoded once, outside the timed loop; each iteration then rewinds and decodes
    // those same line bytes with the same context.
    rslip_write_frame(&context, payload.data(), payload.size(), 0);
    line.EndWriting();
    std::vector<uint8_t> received(RSLIP_BUFFER_SIZE);
    for (auto _ : state) {
        line.Rewind();
        if (rslip_read_frame(&context, received.data(), received.size(), nullptr) != static_cast<int>(payload.size()))
            state.SkipWithError("frame not read back");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
    rslip_free(&context);
}

// The keystream continues across iterations without any rekeying, and the buffer is encrypted in
// place again and again.
void OwnRc4(benchmark::State& state)
{
    std::vector<uint8_t> buffer = MakePayload(Payload::RandomBytes);
    const std::array<uint8_t, RSLIP_SECRET_SIZE> key = BenchSecret();
    rc4_state cipher;
    rc4_setup(&cipher, key.data(), key.size());
    for (auto _ : state) {
        rc4_crypt(&cipher, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

// OpenSSL 3 keeps RC4 in its legacy provider.
EVP_CIPHER* FetchOpenSslRc4()
{
    // Static locals load both providers only once per process; the default provider is loaded
    // explicitly because, in OpenSSL 3, loading any provider by hand stops the default one from
    // loading on its own.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    if (!legacy || !standard)
        throw std::runtime_error("OpenSSL's legacy provider is not available");
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    if (!rc4)
        throw std::runtime_error("OpenSSL has no RC4");
    return rc4;
}

// rekey: a key schedule per buffer, as every frame needs one.
void OpenSslRc4(benchmark::State& state, bool rekey)
{
    std::vector<uint8_t> buffer = MakePayload(Payload::RandomBytes);
    std::vector<uint8_t> out(buffer.size());
    // The key is as long as the salt and the secret together.
    const std::array<uint8_t, RSLIP_SALT_SIZE + RSLIP_SECRET_SIZE> key{};
    EVP_CIPHER* rc4 = FetchOpenSslRc4();
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    auto setKey = [&] {
        // The cipher is set first, then the key length, and only then the key: RC4 defaults to a
        // 16-byte key, so passing the key in the first call would use the wrong length.
        EVP_EncryptInit_ex2(cipher, rc4, nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_set_key_length(cipher, static_cast<int>(key.size()));
        EVP_EncryptInit_ex2(cipher, nullptr, key.data(), nullptr, nullptr);
    };
    setKey();
    for (auto _ : state) {
        // With rekey set, the whole three-step setup is included in each timed iteration.
        if (rekey)
            setKey();
        int written = 0;
        EVP_EncryptUpdate(cipher, out.data(), &written, buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
    EVP_CIPHER_CTX_free(cipher);
    EVP_CIPHER_free(rc4);
}

} // namespace

// The OpenSSL runs are registered first; they are the reference the framing runs are measured
// against.
BENCHMARK_CAPTURE(OpenSslRc4, stream, false);
BENCHMARK_CAPTURE(OpenSslRc4, rekeyed_per_buffer, true);
BENCHMARK(OwnRc4);
BENCHMARK_CAPTURE(FrameEncode, xml_text_byte_hook, Payload::XmlText, Transmit::ByteByByte);
BENCHMARK_CAPTURE(FrameEncode, xml_text_block_hook, Payload::XmlText, Transmit::InBlocks);
BENCHMARK_CAPTURE(FrameEncode, random_bytes_byte_hook, Payload::RandomBytes, Transmit::ByteByByte);
BENCHMARK_CAPTURE(FrameEncode, random_bytes_block_hook, Payload::RandomBytes, Transmit::InBlocks);
BENCHMARK_CAPTURE(FrameDecode, xml_text, Payload::XmlText);
BENCHMARK_CAPTURE(FrameDecode, random_bytes, Payload::RandomBytes);
