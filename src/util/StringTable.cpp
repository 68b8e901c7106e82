#include "util/StringTable.h"

#include <map>

namespace {

const std::map<unsigned, const char*>& StringTable()
{
    static const std::map<unsigned, const char*> table = {
        {1, "Velmora Version 3.4.4.28"},
        {3, "Color"},
        {4, "Thermometer;Horizontal Slide;Vertical Slide;Horizontal Pointer Slide;Vertical Pointer Slide;Horizontal "
            "Bar;Vertical Bar;"},
        {5, "Undefined error (0x%08lX)"},
        {6, "Vertical Left Gauge;Vertical Right Gauge;Horizontal Top Gauge;Horizontal Bottom Gauge;Round Dial Gauge;"},
        {9, "Menu Bar"},
        {10, "File and Edit"},
        {11, "Min threshold should not exceed max threshold"},
        {12, "Can't change PID selection during real-time playback"},
        {18, "Chart %d"},
        {19, "Name"},
        {20, "Value"},
        {21, "Min"},
        {22, "Max"},
        {23, "Units"},
        {24, "PID"},
        {27, "Connected"},
        {34, "Disconnected"},
        {35, "DMRs"},
        {36, "You have not selected any parameters.  Please do so at left in the parameter tree, or select a "
             "custom dashboard from the combo box above."},
        {37, "Too many parameters have been selected.  Live data capture will continue with as many parameters "
             "as it can handle."},
        {40, "Sorry - an unknown problem has occurred."},
        {42, "No information available."},
        {43, "Vehicle Information"},
        {44, "Tool Information"},
        {45, "Diagnostics Trouble Codes"},
        {46, "No diagnostics trouble codes were set."},
        {47, "There was a failure communicating with the tool."},
        {48, "Failure querying PIDs!<BR/>Try again through the vehicle info toolbar button."},
        {49, "CRITICAL FAILURE"},
        {50, "This tool appears to be an old version.<BR/>Please reboot, and consider upgrading your tool firmware."},
        {51, "Shutting down communications..."},
        {52, "Connection to tool interrupted!"},
        {53, "Failure retrieving tool info!<BR/>Please reboot, and consider upgrading your tool firmware."},
        {54, "Critical error retrieving vehicle details.<BR/>Please reboot, and consider upgrading your tool "
             "firmware."},
        {56, "Unable to download log data.<BR/>Does the tool have a recorded log?"},
        {57, "Querying the tool for log data...<BR/>This may take a few minutes."},
        {58, "Transfer in Progress"},
        {59, "Selecting every parameter at this top level may take several minutes.\nAre you sure you want to do "
             "this?"},
        {60, "Click \"Yes\" to re-query the supported parameter data from the vehicle.  This may take a few minutes."},
        {62, "On your Ravlin, select Options.<BR/>Then select Troubleshooting.<BR/>Then select Log Upload.<BR/>The "
             "transfer may take several minutes."},
        {100, "The program's window system could not be started."},
        {131, "PIDs"},
        {207, "EXTERNAL"},
        {38, "Playback"},
        {39, "Dashboard"},
        {57344, "Velmora"},
    };
    return table;
}

} // namespace

std::string LoadResString(unsigned id)
{
    const auto& table = StringTable();
    const auto found = table.find(id);
    return found == table.end() ? std::string() : std::string(found->second);
}
