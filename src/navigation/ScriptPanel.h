#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

class QLabel;
class QListWidget;
class QPushButton;

namespace varno {

class AppContext;
struct ScriptLine;

/// Frame3D6: the avatar script panel; plays the lines of section "BOTScript" against the
/// browser, pass after pass, until Stop or an "END" line.
class ScriptPanel final : public QGroupBox {
    Q_OBJECT

public:
    ScriptPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: the script is read from the settings file.
    void Opened();
    /// Another panel was opened: the script list is emptied.
    void EmptyList();
    /// True while the script is being loaded.
    bool Loading() const { return loading_; }

private:
    /// Reads the script from the settings file into ScriptList; a missing or empty script
    /// leaves the list as it was.
    void LoadBotScript();
    /// Command19: Start/Stop of the script.
    void StartOrStopScript();
    /// Command20: Reset Script, the next run starts at the first line.
    void ResetScript();
    /// Command21: Quit Program, the run asked to stop first.
    void StopAndQuitProgram();

    /// A whole run, from the browser search to the return to idle.
    void PlayScript(Run& run);
    /// The line where a run starts: the selected one, or the first.
    int SelectedLine() const;

    /// Runs one line's command. `lineNumber` counts from 1 and names the line in messages.
    void Execute(const ScriptLine& line, int lineNumber);
    /// Where in the script a stop tells the run got to: "line 4".
    QString LinePlace() const;
    void Wait(const QString& argument);
    void Say(const QString& argument, int lineNumber);
    void Goto(const QString& argument, int lineNumber);
    void Avatar(const QString& argument);
    void EndCommand();

    /// WAIT's pause, which a Stop cuts short (the pauses inside the other commands' key units
    /// run to their end, so that a started command sends all its keys).
    void PauseFor(double seconds);
    /// True when every piece is a key string the sender takes. Otherwise the line is reported,
    /// the run is asked to stop and nothing of the line is sent.
    bool Typeable(const QStringList& pieces, int lineNumber);
    /// Tells the user that the line cannot be typed and stops the script.
    void StopUntypeable(int lineNumber);

    AppContext& context_;
    RunLook look_;
    /// The run under way, while one is.
    Run* run_ = nullptr;
    /// Label18: the script's status label
    QLabel* scriptStatus_;
    /// ScriptList: the script's lines
    QListWidget* scriptLines_;
    /// Command16: never seen, behind Start Script; holds the keyboard focus while a script runs
    QPushButton* focusHolder_;
    /// Command19: "Start Script", Start/Stop of the script
    QPushButton* scriptStart_;

    bool loading_ = false;
    /// Set by EmptyList while a load yields, so that the load stops filling a list that has
    /// been emptied.
    bool loadCancelled_ = false;
    /// The text of the line being run, for its message.
    QString currentLine_;
    /// The line being executed, from 1.
    int lineNumber_ = 0;
    /// Whether the current pass has paused for a positive time.
    bool passPaused_ = false;
};

} // namespace varno
