#pragma once
// What the program asks of the desktop: opening a document with its default application, and
// the autostart entry (freedesktop) that starts the program with the session.

#include <QUrl>

#include <functional>
#include <string>
#include <string_view>

class QObject;

// Hands a file to the desktop's default application (xdg-open, started without a shell). False
// when the file is missing: nothing is started. Otherwise notOpened runs later, on the event
// loop, when no opener could be started or the opener reports a failure (no application took
// the file), unless context is gone by then. An opener still running when the program ends is
// left running.
bool OpenDocument(const std::string& path, QObject* context, std::function<void()> notOpened);

// A file URL that keeps the path's bytes (percent-encoded), also those that are not UTF-8.
QUrl FileUrl(const std::string& path);

// $XDG_CONFIG_HOME/autostart, or $HOME/.config/autostart when XDG_CONFIG_HOME is unset, empty
// or relative; empty when neither gives an absolute folder.
std::string AutostartFolder();

// A path as the program of an Exec key, as it stands in the entry: in double quotes with '"',
// '`', '$' and '\' escaped by a backslash and '%' written "%%", then escaped as a string value
// ('\' doubled; tab, line feed and carriage return as \t, \n, \r). Empty for a path that is
// not UTF-8 or holds another control character: no entry can name it.
std::string ExecProgram(std::string_view path);

// The autostart entry that starts the program at path, without arguments, in a normal window;
// empty when ExecProgram cannot name it.
std::string AutostartEntry(std::string_view programPath);

// Writes AutostartEntry(programPath) as "Tavrine.desktop" in AutostartFolder(), creating the
// folder (mode 0700) when missing and replacing an earlier entry in one step. False when
// nothing was written.
bool WriteAutostartEntry(std::string_view programPath);
