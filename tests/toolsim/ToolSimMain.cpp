// velmora-toolsim: an emulated tuner on a pseudo-terminal, to try the program's link without
// hardware. It prints the serial port to open and runs until it is interrupted.
//
//   velmora-toolsim [--legacy] [--part NUMBER] [--no-vehicle] [--log-samples N[,N...]] [--log-delay-ms MS]
//                   KEYFILE
//
// KEYFILE is the program's key file (velmora.keys), whose link secret the tuner shares. Its
// logs, LOG0001 and LOG0002, hold N samples a parameter each in turn (300 unless given; the last
// N given holds for the logs after it), and each is sent MS milliseconds after it was asked
// for, as a tuner busy with it would (at once unless given).
#include "EmulatedTuner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <pthread.h>

namespace {

int Usage()
{
    std::cerr << "usage: velmora-toolsim [--legacy] [--part NUMBER] [--no-vehicle] [--log-samples N[,N...]] "
                 "[--log-delay-ms MS] KEYFILE\n";
    return 2;
}

// A whole number from 0 to most, nothing else.
bool ReadCount(const char* text, unsigned long most, unsigned long& count)
{
    char* end = nullptr;
    errno = 0;
    count = std::strtoul(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0' && errno == 0 && count <= most;
}

// The samples of each log in turn, "N[,N...]".
bool ReadCounts(const std::string& text, ToolSimConfig& config)
{
    std::vector<int> counts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        unsigned long count = 0;
        if (!ReadCount(text.substr(start, comma - start).c_str(), 10'000'000, count))
            return false;
        counts.push_back(static_cast<int>(count));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    config.logSamples = counts.back();
    config.logSampleCounts = counts;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    ToolSimConfig config;
    std::string keyFile;
    unsigned long count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--legacy")
            config.kind = ToolSimConfig::Kind::LegacyTool;
        else if (argument == "--no-vehicle")
            config.identity.vehiclePresent = false;
        else if (argument == "--part" && i + 1 < argc)
            config.identity.partNumber = argv[++i];
        else if (argument == "--log-samples" && i + 1 < argc && ReadCounts(argv[++i], config))
            continue;
        else if (argument == "--log-delay-ms" && i + 1 < argc && ReadCount(argv[++i], 3'600'000, count))
            config.logDelayMs = static_cast<uint32_t>(count);
        else if (keyFile.empty() && argument.compare(0, 2, "--") != 0)
            keyFile = argument;
        else
            return Usage();
    }
    if (keyFile.empty())
        return Usage();
    std::string error;
    if (!LoadLinkSecret(keyFile, config.secret, error)) {
        std::cerr << error << "\n";
        return 1;
    }

    // The tuner's thread inherits the blocked signals, so they reach the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CEmulatedTuner tuner(config);
    if (!tuner.Start()) {
        std::cerr << "No pseudo-terminal is available.\n";
        return 1;
    }
    std::cout << "Emulated tuner on " << tuner.GetPortPath() << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    tuner.Stop();
    return 0;
}
