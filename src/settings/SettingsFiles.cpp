#include "settings/SettingsFiles.h"

#include "platform/MessageBoxes.h"
#include "platform/files/SystemFolders.h"
#include "settings/SettingsLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <filesystem>
#include <system_error>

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

/// `name` in the executable's folder, else in the system folder, else in the second folder.
std::optional<QString> FindSettingsFile(const SettingsFolders& folders, const QString& name)
{
    if (auto path = FindFileNamed(folders.executableFolder, name))
        return path;
    if (auto path = FindFileNamed(folders.systemFolder, name))
        return path;
    return FindFileNamed(folders.secondFolder, name);
}

} // namespace

namespace {

// Makes `folder` with the folders above it; why not, when it cannot.
std::optional<QString> MakeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return folder + QStringLiteral(" is a file, not a folder");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return QStringLiteral("could not make the folder %1: %2").arg(folder, QString::fromLocal8Bit(error.message()));
    return std::nullopt;
}

// Copies the default `name` into the second folder; why not, when it cannot.
std::optional<QString> CopyDefault(const SettingsFolders& folders, const QString& name)
{
    if (folders.secondFolder.isEmpty())
        return QStringLiteral("HOME is not set, so there is no folder of yours (~/.config/varno) to copy it into");
    if (folders.defaultsFolder.isEmpty() || !QFileInfo(folders.defaultsFolder).isDir())
        return QStringLiteral("there are no installed defaults to copy (no folder %1)").arg(folders.defaultsFolder);
    const auto source = FindFileNamed(folders.defaultsFolder, name);
    if (!source)
        return QStringLiteral("the installed defaults in %1 hold no %2").arg(folders.defaultsFolder, name);
    QFile in(*source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("could not read %1: %2").arg(*source, in.errorString());
    const QByteArray text = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return QStringLiteral("could not read %1: %2").arg(*source, in.errorString());
    if (auto problem = MakeFolder(folders.secondFolder))
        return problem;
    // Whole or not at all: a full disk must not leave half a settings file to be found.
    const QString target = JoinPath(folders.secondFolder, name);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return QStringLiteral("could not write %1: %2").arg(target, out.errorString());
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
            copy.copiedTo = folders.secondFolder;
    }
    return copy;
}

std::optional<SettingsPaths> LocateSettingsFiles(const SettingsFolders& folders,
                                                 MessageBoxes& messages, QString* missing)
{
    const auto settingsPath = FindSettingsFile(folders, settings::SettingsFileName());
    if (!settingsPath) {
        if (missing != nullptr)
            *missing = settings::SettingsFileName();
        messages.ShowMessage(QStringLiteral("VARNO.INI must be in the same folder that VARNO.EXE "
                                            "is in, or in your MAIN WINDOWS Directory!"));
        return std::nullopt;
    }
    const auto objectListPath = FindSettingsFile(folders, settings::ObjectListFileName());
    if (!objectListPath) {
        if (missing != nullptr)
            *missing = settings::ObjectListFileName();
        messages.ShowMessage(QStringLiteral("RADO.INI must be in the same folder that VARNO.EXE "
                                            "is in, or in your MAIN WINDOWS Directory!"));
        return std::nullopt;
    }
    return SettingsPaths{*settingsPath, *objectListPath};
}

QString MissingFileReason(const SettingsFolders& folders, const FirstRunCopy& copy, const QString& name)
{
    QStringList searched{folders.executableFolder};
    for (const QString& folder : {folders.systemFolder, folders.secondFolder}) {
        if (!folder.isEmpty())
            searched << folder;
    }
    const QString last = searched.takeLast();
    const QString where = searched.isEmpty()
                              ? QStringLiteral("%1 is not in %2").arg(name, last)
                              : QStringLiteral("%1 is neither in %2 nor in %3").arg(name, searched.join(QStringLiteral(", ")), last);
    const QString why = copy.problems.value(name);
    return why.isEmpty() ? where + u'.' : where + QStringLiteral(", and ") + why + u'.';
}

} // namespace varno
