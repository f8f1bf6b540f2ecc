/*
 * Opens documents through xdg-open in a separate process and builds the autostart entry as text
 * before writing it to disk. OpenDocument answers at once for a missing file and leaves later
 * failures to signals of the process. For autostart, ExecProgram quotes the path, AutostartEntry
 * puts it into the entry, and WriteAutostartEntry stores the result in the folder from
 * AutostartFolder; an empty string from any of these means failure and stops the chain.
 */
#include "Desktop.h"

#include "definitions/FileLocations.h"
#include "io/AtomicFile.h"

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

namespace {

constexpr std::string_view kEntryName = "Tavrine.desktop";

bool IsUtf8(std::string_view bytes)
{
    // Decoding replaces malformed bytes with U+FFFD, which encodes to other bytes, so the round
    // trip differs for them.
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QByteArray back = text.toUtf8();
    return std::string_view(back.constData(), static_cast<std::size_t>(back.size())) == bytes;
}

// Creates each missing folder of an absolute path with mode 0700.
bool MakeFolders(const std::string& folder)
{
    struct stat st;
    // The search starts at 1 to skip the root's slash: "/home/a/b" gives "/home", "/home/a" and,
    // when no slash is left, the whole path. EEXIST is accepted because another process may create
    // the folder between stat and mkdir.
    for (std::string::size_type slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::stat(part.c_str(), &st) != 0 && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool OpenDocument(const std::string& path, QObject* context, std::function<void()> notOpened)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Not owned by anyone: deleting a running QProcess would end the application it started.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QString::fromLatin1(FileUrl(path).toEncoded())});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QPointer<QObject> guard(context);
    // Reached from the process's own signals, hence deleteLater. It runs at most once per opener:
    // a failed start emits no finished, and a crash, which emits both signals, is counted only in
    // finished.
    auto failed = [opener, guard, notOpened = std::move(notOpened)] {
        opener->deleteLater();
        if (guard)
            notOpened();
    };
    QObject::connect(opener, &QProcess::errorOccurred, [failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failed();
    });
    QObject::connect(opener, &QProcess::finished, [opener, failed](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0)
            opener->deleteLater();
        else
            failed();
    });
    opener->start();
    return true;
}

QUrl FileUrl(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
}

std::string AutostartFolder()
{
    const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : config + (config == "/" ? "" : "/") + "autostart";
}

std::string ExecProgram(std::string_view path)
{
    if (path.empty() || !IsUtf8(path))
        return {};
    // The Exec key's own quoting.
    std::string quoted = "\"";
    for (const char c : path) {
        // Without the cast, the bytes of a multi-byte character would be negative where char is
        // signed and be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return {};
        if (byte == 0x7f)
            return {};
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Then the escapes of every string value.
    std::string value;
    // The second pass doubles the backslashes of the first: a path /a$b% is "/a\$b%%" after
    // quoting and "/a\\$b%%" here. A backslash in the path itself ends up as four.
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string AutostartEntry(std::string_view programPath)
{
    const std::string exec = ExecProgram(programPath);
    if (exec.empty())
        return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Tavrine\n"
           "Exec=" +
           exec +
           "\n"
           "Terminal=false\n";
}

bool WriteAutostartEntry(std::string_view programPath)
{
    const std::string entry = AutostartEntry(programPath);
    const std::string folder = AutostartFolder();
    // The entry is checked before MakeFolders, so a path that cannot be named creates no folders.
    if (entry.empty() || folder.empty() || !MakeFolders(folder))
        return false;
    return WriteFileAtomically(folder + "/" + std::string(kEntryName), entry);
}
