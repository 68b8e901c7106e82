// velmora-toolsim: an emulated tuner on a pseudo-terminal, to try the program's link without
// hardware. It prints the serial port to open and runs until it is interrupted.
//
//   velmora-toolsim [--legacy] [--part NUMBER] [--no-vehicle] KEYFILE
//
// KEYFILE is the program's key file (velmora.keys), whose link secret the tuner shares.
#include "EmulatedTuner.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnSignal(int)
{
    g_interrupted = 1;
}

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

    CEmulatedTuner tuner(config);
    if (!tuner.Start()) {
        std::cerr << "No pseudo-terminal is available.\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "Emulated tuner on " << tuner.GetPortPath() << std::endl;
    while (!g_interrupted)
        ::pause();
    tuner.Stop();
    return 0;
}
