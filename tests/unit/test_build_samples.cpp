// The build's placing of the sample settings files, through the real CMake rule on a small
// project of its own: a rebuild (after a git pull, say) must never put a sample back over the
// user's settings beside the executable.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kSample = "[Window]\nTop=1200\nLeft=1500\n";
// Differs from the sample in both values and in having a section of its own, so neither
// overwriting nor merging by the build could pass unnoticed.
const QByteArray kUsers = "[Window]\nTop=300\nLeft=45\n\n[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Home\n";

// Empty text succeeds too: nothing is written and 0 equals the size, leaving a file of zero bytes,
// which the emptied-file row relies on.
bool Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A file that can't be opened reads as empty, just like one with no text, so the caller must check
// separately that the file is there.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A project with one executable whose build places samples/varno.ini beside it, as varno's does.
struct SampleProject {
    QTemporaryDir dir;
    QString source() const { return dir.filePath(QStringLiteral("source")); }
    QString built(const QString& name) const { return dir.filePath(QStringLiteral("build/") + name); }

    bool Create()
    {
        const QDir root(dir.path());
        if (!root.mkpath(QStringLiteral("source/samples")))
            return false;
        // The module's path is pasted in by the preprocessor, while ${PROJECT_SOURCE_DIR} stays as
        // text for CMake to expand to this project's source folder.
        const QByteArray lists = "cmake_minimum_required(VERSION 3.25)\nproject(samples CXX)\n"
                                 "include(\"" VARNO_SAMPLES_MODULE "\")\n"
                                 "add_executable(program main.cpp)\n"
                                 "varno_place_samples(program ${PROJECT_SOURCE_DIR}/samples/varno.ini)\n";
        return Write(source() + QStringLiteral("/CMakeLists.txt"), lists) &&
               Write(source() + QStringLiteral("/main.cpp"), "int main() { return 0; }\n") &&
               Write(source() + QStringLiteral("/samples/varno.ini"), kSample);
    }

    bool Run(const QStringList& arguments)
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(VARNO_CMAKE_COMMAND), arguments);
        // Waits at most two minutes; a program that did not start also fails here. The exit code
        // has meaning only after a normal exit, so that is tested first.
        if (!cmake.waitForFinished(120000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
            qWarning().noquote() << cmake.readAll();
            return false;
        }
        return true;
    }

    bool Configure()
    {
        return Run({QStringLiteral("-S"), source(), QStringLiteral("-B"), dir.filePath(QStringLiteral("build")),
                    QStringLiteral("-G"), QStringLiteral(VARNO_CMAKE_GENERATOR),
                    QStringLiteral("-DCMAKE_CXX_COMPILER=" VARNO_CXX_COMPILER)});
    }

    /// A change to the program's source, then a build: the link runs again.
    bool Rebuild(int round)
    {
        // The parity makes each round's text differ from the one before: rounds 0, 1, 2 return 0,
        // 1, 0. Round 0 writes the same text as Create(), but nothing has been built by then, so
        // the link still runs.
        return Write(source() + QStringLiteral("/main.cpp"),
                     "int main() { return " + QByteArray::number(round % 2) + "; }\n") &&
               Run({QStringLiteral("--build"), dir.filePath(QStringLiteral("build"))});
    }
};

} // namespace

class TestBuildSamples final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesOnlyWhatIsMissing_data()
    {
        QTest::addColumn<QString>("userFile");   // the file beside the executable after the first build
        QTest::addColumn<QByteArray>("userText"); // its text then; nothing: the file is removed
        QTest::addColumn<QStringList>("expectedFiles");
        QTest::addColumn<QByteArray>("expectedText");

        const QString varno = QStringLiteral("varno.ini");
        QTest::newRow("a changed file is kept") << varno << kUsers << QStringList{varno} << kUsers;
        // Empty but not null, unlike the QByteArray() of the last row: isNull() in the test tells
        // an emptied file from a removed one.
        QTest::newRow("an emptied file is kept") << varno << QByteArray("") << QStringList{varno} << QByteArray("");
        QTest::newRow("the file in upper case is the user's") << QStringLiteral("VARNO.INI") << kUsers
                                                               << QStringList{QStringLiteral("VARNO.INI")} << kUsers;
        QTest::newRow("a removed file is placed again") << varno << QByteArray() << QStringList{varno} << kSample;
    }

    void placesOnlyWhatIsMissing()
    {
        QFETCH(QString, userFile);
        QFETCH(QByteArray, userText);
        QFETCH(QStringList, expectedFiles);
        QFETCH(QByteArray, expectedText);

        SampleProject project;
        QVERIFY(project.dir.isValid());
        QVERIFY(project.Create());
        QVERIFY(project.Configure());
        QVERIFY(project.Rebuild(0));
        QCOMPARE(Read(project.built(QStringLiteral("varno.ini"))), kSample);

        // Removed in every row, so that VARNO.INI stands alone where names may differ by case
        // only; the row with null text stops here and leaves nothing.
        QVERIFY(QFile::remove(project.built(QStringLiteral("varno.ini"))));
        if (!userText.isNull())
            QVERIFY(Write(project.built(userFile), userText));
        // Round 1 meets the state set up above, round 2 what round 1 left, so a sample placed
        // again must also come through a further build.
        for (int round = 1; round <= 2; ++round)
            QVERIFY(project.Rebuild(round));

        // The full list is compared, not just one file's text: a varno.ini placed next to
        // VARNO.INI would make two entries and fail the row.
        const QStringList present =
            QDir(project.dir.filePath(QStringLiteral("build"))).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files);
        QCOMPARE(present, expectedFiles);
        QCOMPARE(Read(project.built(expectedFiles.first())), expectedText);
    }
};

QTEST_GUILESS_MAIN(TestBuildSamples)
#include "test_build_samples.moc"
