/*
 * Gives a window test its surroundings: fake desktop services, two temporary folders and the ini
 * files the window reads. The constructor writes default files, which a test may replace before it
 * calls Start; Start builds the window and runs its load. Afterwards the test reaches controls by
 * object name and reads the settings file back from disk.
 */
#pragma once

#include "fakes/FakeDesktop.h"
#include "shell/MainWindow.h"
#include "widgets/Look.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

namespace varno::test {

/// The main window over the fakes, with its settings files in a temporary executable folder.
struct ShellFixture {
    ShellFixture()
    {
        WriteSettings("[Window]\nTop=1200\nLeft=1500\nAlwaysOnTop=NO\n\n[TeleMatic]\n"
                      "NumberOfLocations= 1\nLabel 1=Ground Zero\nLocation 1=0N 0W\n");
        WriteObjectList("[ObjectList]\nNumberOfObjects=3\nOB 1=floor01.rwx\nOB 2=wall02.rwx\n"
                        "OB 3=tree03.rwx\n");
    }

    QString SettingsPath() const { return exeFolder.filePath(QStringLiteral("varno.ini")); }
    QString ObjectListPath() const { return exeFolder.filePath(QStringLiteral("rado.ini")); }

    void WriteSettings(const QByteArray& text) { WriteWhole(SettingsPath(), text); }
    void WriteObjectList(const QByteArray& text) { WriteWhole(ObjectListPath(), text); }
    QByteArray ReadSettings() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // On a second call the new window is built before the old one is destroyed, and references to
    // the old one then dangle.
    Form1& Create()
    {
        window = std::make_unique<Form1>(desktop.services(),
                                         SettingsFolders{exeFolder.path(), secondFolder.path()});
        return *window;
    }
    /// Creates the window and runs its start-up.
    bool Start()
    {
        Create();
        return window->Load();
    }

    // Gives null when no child has that name and type.
    template <class T> T* Find(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    /// The screen's size in twips, as the position rules see it.
    static QSize ScreenTwips()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {PixelsToTwips(screen.width()), PixelsToTwips(screen.height())};
    }

    // Truncating drops the earlier text, so a shorter file leaves no old tail. The file is closed
    // when the function returns.
    static void WriteWhole(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }

    FakeDesktop desktop;
    QTemporaryDir exeFolder;
    QTemporaryDir secondFolder;
    // Declared last and so destroyed first, while the desktop services and folders it was built
    // with still exist.
    std::unique_ptr<Form1> window;
};

} // namespace varno::test
