#include "settings/SettingsFiles.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    // The XDG rules: an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    // The build gives the way from the installed executable's folder to the installed samples
    // (../share/varno), so an installed tree may be moved as a whole.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    return {exeFolder, JoinPath(config, QStringLiteral("varno")),
            QDir::cleanPath(JoinPath(exeFolder, QStringLiteral(VARNO_DEFAULTS_FROM_BINDIR)))};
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

/// `name` in the executable's folder, else in the second folder.
std::optional<QString> FindSettingsFile(const SettingsFolders& folders, const QString& name)
{
    if (auto path = FindFileNamed(folders.executableFolder, name))
        return path;
    return FindFileNamed(folders.secondFolder, name);
}

} // namespace

std::optional<QString> CopyInstalledDefaults(const SettingsFolders& folders)
{
    if (folders.defaultsFolder.isEmpty() || folders.secondFolder.isEmpty())
        return std::nullopt;
    bool copied = false;
    for (const QString& name : {settings::SettingsFileName(), settings::ObjectListFileName()}) {
        if (FindSettingsFile(folders, name))
            continue;
        const auto source = FindFileNamed(folders.defaultsFolder, name);
        if (!source)
            continue;
        QFile in(*source);
        if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(folders.secondFolder))
            continue;
        const QByteArray text = in.readAll();
        if (in.error() != QFileDevice::NoError)
            continue;
        // Whole or not at all: a full disk must not leave half a settings file to be found.
        QSaveFile out(JoinPath(folders.secondFolder, name));
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit())
            copied = true;
    }
    if (!copied)
        return std::nullopt;
    return folders.secondFolder;
}

std::optional<SettingsPaths> LocateSettingsFiles(const SettingsFolders& folders,
                                                 MessageBoxes& messages)
{
    const auto settingsPath = FindSettingsFile(folders, settings::SettingsFileName());
    if (!settingsPath) {
        messages.ShowMessage(QStringLiteral("VARNO.INI must be in the same folder that VARNO.EXE "
                                            "is in, or in your MAIN WINDOWS Directory!"));
        return std::nullopt;
    }
    const auto objectListPath = FindSettingsFile(folders, settings::ObjectListFileName());
    if (!objectListPath) {
        messages.ShowMessage(QStringLiteral("RADO.INI must be in the same folder that VARNO.EXE "
                                            "is in, or in your MAIN WINDOWS Directory!"));
        return std::nullopt;
    }
    return SettingsPaths{*settingsPath, *objectListPath};
}

} // namespace varno
