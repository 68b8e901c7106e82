// velmora-toolsim: an emulated tuner on a pseudo-terminal, to try the program's link without
// hardware. It prints the serial port to open and runs until it is interrupted.
//
//   velmora-toolsim [--legacy] [--part NUMBER] [--no-vehicle] KEYFILE
//
// KEYFILE is the program's key file (velmora.keys), whose link secret the tuner shares.
#include "EmulatedTuner.h"

#include <csignal>
#include <iostream>

#include <pthread.h>

namespace {

int Usage()
{
    std::cerr << "usage: velmora-toolsim [--legacy] [--part NUMBER] [--no-vehicle] KEYFILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    ToolSimConfig config;
    std::string keyFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--legacy")
            config.kind = ToolSimConfig::Kind::LegacyTool;
        else if (argument == "--no-vehicle")
            config.identity.vehiclePresent = false;
        else if (argument == "--part" && i + 1 < argc)
            config.identity.partNumber = argv[++i];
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
