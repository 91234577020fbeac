#include "settings/SettingsLocations.h"

#include "platform/MessageBoxes.h"
#include "platform/files/SystemFolders.h"
#include "settings/SettingsLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace varno {

namespace {

// File names match as on the home platform's file system: ASCII letters without regard to
// case, everything else exactly (so no locale's case rules can pick a look-alike name).
bool SameFileName(const QString& stored, const QString& wanted)
{
    if (stored.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t a = stored.at(i).unicode();
        const char16_t b = wanted.at(i).unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A path as the messages show it: with the system's separators.
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

SettingsFolders SettingsFolders::ForThisProgram()
{
    // The build gives the way from the installed executable's folder to the installed samples
    // (../share/varno), so an installed tree may be moved as a whole.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    return {exeFolder, UserSettingsFolder(),
            QDir::cleanPath(JoinPath(exeFolder, QStringLiteral(VARNO_DEFAULTS_FROM_BINDIR))),
            SystemSettingsFolder()};
}

std::optional<QString> FindFileNamed(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    // The folder's own listing gives the name as stored, also on a case-blind file system.
    // The name as written wins over other spellings that a case-sensitive folder may also hold.
    const QStringList stored = dir.entryList(QDir::Files, QDir::Name);
    if (stored.contains(name))
        return JoinPath(folder, name);
    for (const QString& candidate : stored) {
        if (SameFileName(candidate, name))
            return JoinPath(folder, candidate);
    }
    return std::nullopt;
}

namespace {

// Why the entry named `name` in `folder` is no settings file varno can read, when there is one
// of that name that is no regular file (a folder, a FIFO, a link to nothing); nothing otherwise.
// (A regular file is found, readable or not: the claim's box says when it cannot be read.)
std::optional<QString> NoFileReason(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!SameFileName(entry.fileName(), name))
            continue;
        const QString path = Shown(JoinPath(folder, entry.fileName()));
        if (entry.isSymLink() && !entry.exists())
            return QStringLiteral("%1 is there, but it is a link to %2, which is not there").arg(path, Shown(entry.symLinkTarget()));
        if (entry.isDir())
            return QStringLiteral("%1 is there, but it is a folder, not a file").arg(path);
        if (!entry.isFile())
            return QStringLiteral("%1 is there, but it is no regular file (a FIFO, a socket or a device)").arg(path);
    }
    return std::nullopt;
}

} // namespace

namespace {

/// `name` in the executable's folder, else in the system folder, else in the user folder.
std::optional<QString> FindSettingsFile(const SettingsFolders& folders, const QString& name)
{
    for (const QString& folder : {folders.executableFolder, folders.systemFolder, folders.userFolder}) {
        if (auto path = FindFileNamed(folder, name))
            return path;
    }
    return std::nullopt;
}

/// Why the first entry named `name` in the folders searched is no file varno can read.
std::optional<QString> NoSettingsFileReason(const SettingsFolders& folders, const QString& name)
{
    for (const QString& folder : {folders.executableFolder, folders.systemFolder, folders.userFolder}) {
        if (auto reason = NoFileReason(folder, name))
            return reason;
    }
    return std::nullopt;
}

} // namespace

namespace {

// Makes `folder` with the folders above it; why not, when it cannot.
std::optional<QString> MakeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return Shown(folder) + QStringLiteral(" is a file, not a folder");
    if (auto why = MakeFolders(folder))
        return QStringLiteral("could not make the folder %1: %2").arg(Shown(folder), *why);
    return std::nullopt;
}

// Copies the default `name` into the user folder; why not, when it cannot.
std::optional<QString> CopyDefault(const SettingsFolders& folders, const QString& name)
{
    if (folders.userFolder.isEmpty())
        return QStringLiteral("HOME is not set, so there is no folder of yours (~/.config/varno) to copy it into");
    if (folders.defaultsFolder.isEmpty() || !QFileInfo(folders.defaultsFolder).isDir())
        return QStringLiteral("there are no installed defaults to copy (no folder %1)").arg(Shown(folders.defaultsFolder));
    const auto source = FindFileNamed(folders.defaultsFolder, name);
    if (!source)
        return QStringLiteral("the installed defaults in %1 hold no %2").arg(Shown(folders.defaultsFolder), name);
    QFile in(*source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("could not read %1: %2").arg(Shown(*source), in.errorString());
    const QByteArray text = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return QStringLiteral("could not read %1: %2").arg(Shown(*source), in.errorString());
    if (auto problem = MakeFolder(folders.userFolder))
        return problem;
    // Whatever holds the name there (a folder, a FIFO, a link to nothing) is the user's: it is
    // named, never replaced.
    if (auto held = NoFileReason(folders.userFolder, name))
        return held;
    // Whole or not at all: a full disk must not leave half a settings file to be found.
    const QString target = JoinPath(folders.userFolder, name);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return QStringLiteral("could not write %1: %2").arg(Shown(target), out.errorString());
    return std::nullopt;
}

} // namespace

FirstRunCopy CopyInstalledDefaults(const SettingsFolders& folders)
{
    FirstRunCopy copy;
    for (const QString& name : {settings::SettingsFileName(), settings::ObjectListFileName()}) {
        if (FindSettingsFile(folders, name))
            continue;
        if (auto problem = CopyDefault(folders, name))
            copy.problems.insert(name, *problem);
        else
            copy.copiedTo = folders.userFolder;
    }
    return copy;
}

std::optional<SettingsPaths> LocateSettingsFiles(const SettingsFolders& folders, MessageBoxes& messages,
                                                 QString* missing, const FirstRunCopy* firstRun)
{
    // The legacy box, with why the first run could not put the file there below it.
    const auto fail = [&](const QString& name, const QString& legacy) -> std::optional<SettingsPaths> {
        if (missing != nullptr)
            *missing = name;
        if (auto reason = NoSettingsFileReason(folders, name)) {
            messages.ShowMessage(QStringLiteral("varno cannot read its settings file: %1. Put a readable %2 in "
                                                "its place.").arg(*reason, name));
            return std::nullopt;
        }
        // Without installed defaults (beside a plain build, in the zip) there was nothing to copy.
        const bool tried = firstRun != nullptr && QFileInfo(folders.defaultsFolder).isDir();
        const QString why = tried ? firstRun->problems.value(name) : QString();
        messages.ShowMessage(why.isEmpty() ? legacy
                                           : legacy + QStringLiteral("\n\n") + MissingFileReason(folders, *firstRun, name));
        return std::nullopt;
    };
    const auto settingsPath = FindSettingsFile(folders, settings::SettingsFileName());
    if (!settingsPath)
        return fail(settings::SettingsFileName(), QStringLiteral("VARNO.INI must be in the same folder that VARNO.EXE "
                                                                 "is in, or in your MAIN WINDOWS Directory!"));
    const auto objectListPath = FindSettingsFile(folders, settings::ObjectListFileName());
    if (!objectListPath)
        return fail(settings::ObjectListFileName(), QStringLiteral("RADO.INI must be in the same folder that VARNO.EXE "
                                                                   "is in, or in your MAIN WINDOWS Directory!"));
    return SettingsPaths{*settingsPath, *objectListPath};
}

QString MissingFileReason(const SettingsFolders& folders, const FirstRunCopy& copy, const QString& name)
{
    QStringList searched{Shown(folders.executableFolder)};
    for (const QString& folder : {folders.systemFolder, folders.userFolder}) {
        if (!folder.isEmpty())
            searched << Shown(folder);
    }
    const QString last = searched.takeLast();
    const QString where = searched.isEmpty()
                              ? QStringLiteral("%1 is not in %2").arg(name, last)
                              : QStringLiteral("%1 is neither in %2 nor in %3").arg(name, searched.join(QStringLiteral(", ")), last);
    const QString why = copy.problems.value(name);
    return why.isEmpty() ? where + u'.' : where + QStringLiteral(", and ") + why + u'.';
}

} // namespace varno
