// One save as the program makes it, as a process of its own, so that a test can preload a library
// into it that makes the file system refuse what the save asks of it:
//     velmora-save-run KIND SOURCE TARGET
// saves the bytes of the file SOURCE to TARGET as the program saves a KIND:
//   log        a log or vehicle file: the container, under the tests' storage keys
//   dashboard  a dashboard whose layout is the XML text of SOURCE
//   settings   the settings of the file TARGET, which keep the bytes as the value "Saved/Bytes"
//              at the end of the run
// Ends with status 0 when saved, else 1 with the reason the user is shown on standard output.
#include "app/DashboardFile.h"
#include "app/SettingsStore.h"
#include "util/SecureFile.h"
#include "util/TestStorageKeys.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <tinyxml.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool SaveLog(const std::string& bytes, const std::string& target, std::string& error)
{
    if (!SetStorageKeys(TestStorageKeys())) {
        error = "The test's storage keys are not taken.";
        return false;
    }
    CSecureFile file;
    const bool saved = file.SaveData(bytes.data(), static_cast<int32_t>(bytes.size()), target);
    error = file.GetSaveError();
    return saved;
}

bool SaveDashboard(const std::string& bytes, const std::string& target, std::string& error)
{
    TiXmlDocument layout;
    layout.Parse(bytes.c_str());
    if (!layout.RootElement()) {
        error = "The layout is no XML.";
        return false;
    }
    return CDashboardFile::Save(target, *layout.RootElement(), error);
}

bool SaveSettings(const std::string& bytes, const std::string& target, std::string& error)
{
    CSettingsStore store(QString::fromStdString(target));
    store.setValue(QStringLiteral("Saved/Bytes"), QByteArray::fromStdString(bytes));
    error = (store.GetRefusal() + store.Keep()).toStdString();
    return error.empty();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::cout << "Usage: velmora-save-run log|dashboard|settings SOURCE TARGET" << std::endl;
        return 2;
    }
    const std::string kind = argv[1];
    const std::string bytes = ReadBytes(argv[2]);
    const std::string target = argv[3];
    std::string error;
    bool saved = false;
    if (kind == "log")
        saved = SaveLog(bytes, target, error);
    else if (kind == "dashboard")
        saved = SaveDashboard(bytes, target, error);
    else if (kind == "settings")
        saved = SaveSettings(bytes, target, error);
    else
        error = "No save of the kind " + kind + ".";
    if (!saved)
        std::cout << error << std::endl;
    return saved ? 0 : 1;
}
