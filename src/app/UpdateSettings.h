#pragma once
// The user's settings of the update check, which the UI hands to the update thread at start-up
// (the core reads no settings store): the update server, the signer the installer must come
// from, the certificate authority that vouches for the signer, and the largest installer
// fetched.
#include "comm/UpdateCheckSettings.h"

class CSettingsStore;

// From the group "Settings": "Update Host" (a host name, or host:port; none switches the check
// off), "Update Signer" (the signer's subject CN), "Update CA File" (a PEM file) and "Update
// Size Limit" (bytes). A missing or unreadable value keeps its default; the running version is
// the program's own.
UpdateCheckSettings LoadUpdateCheckSettings(CSettingsStore& store);
