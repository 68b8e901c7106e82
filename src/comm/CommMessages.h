#pragma once
// What the communications and update threads post to the main window through IMainWindowPoster: the
// message numbers and the WM_COMM_RESULT relay ids that the document acts on. They keep the
// numbers the rest of the program gives them (the main window's messages, the frame's
// commands).
#include <cstdint>

namespace CommPost {

constexpr uint32_t WM_XMLRPC_MODE_ENTERED = 0x8023;
constexpr uint32_t WM_COMM_RESULT = 0x8025;
constexpr uint32_t WM_BINARY_STREAM_MODE_ENTERED = 0x8038;
// The update check asks the main window to close, with its save question, so that the
// installer it started can replace the program.
constexpr uint32_t WM_CLOSE = 0x0010;

constexpr uintptr_t ID_COMM_FILE_LIST_RESULT = 205;
constexpr uintptr_t ID_COMM_FILE_LIST_FAILED = 206;
constexpr uintptr_t ID_PLAYBACK_STOP = 32783;
constexpr uintptr_t ID_COMM_LOG_DOWNLOADED = 32811;
constexpr uintptr_t ID_COMM_LOG_DOWNLOAD_FAILED = 32812;
constexpr uintptr_t ID_COMM_VEHICLE_INFO_READY = 32813;
constexpr uintptr_t ID_COMM_TOOL_INFO_READY = 32814;
constexpr uintptr_t ID_COMM_LIVE_DATA_FAILED = 32815;
constexpr uintptr_t ID_COMM_PACKETS_READY = 32816;
constexpr uintptr_t ID_COMM_DIAGNOSTICS_RESULT = 32818;
constexpr uintptr_t ID_COMM_DIAGNOSTICS_FAILED = 32819;
// The frame's "Disconnect from Tool", relayed by the update check before it starts an installer.
constexpr uintptr_t ID_TOOL_DISCONNECT = 32894;

} // namespace CommPost
