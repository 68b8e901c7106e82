#pragma once
// The text of a settings file as QSettings writes one on Linux, made in memory: "[Group]"
// sections of "key=value" lines, names and values escaped as QSettings escapes them, so that
// QSettings (and the program's earlier releases) read it back as the same keys and values. The
// settings store writes it itself, as every file the program saves is written: QSettings' own
// writer takes the place of the file even when it could not write it whole.
#include <QByteArray>
#include <QVariantMap>

// Keys as QSettings gives them ("Group/Sub/Key"); one without a group goes to [General].
QByteArray SettingsIniText(const QVariantMap& values);
// One value's text after the '=', as QSettings writes it.
QByteArray SettingsValueText(const QVariant& value);
