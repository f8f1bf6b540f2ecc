#pragma once
// Commands by id: each target keeps a table of the commands it handles, with an optional
// update handler that says whether the command is enabled. The router asks the view, then the
// frame, then the application, and keeps menu items and toolbar buttons enabled accordingly.

#include <QObject>

#include <functional>
#include <map>
#include <vector>

class QAction;

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    struct Entry {
        std::function<void()> handler;
        std::function<bool()> enabled;  // empty: always enabled
        std::function<bool()> checked;  // a toggle's state; empty: not a toggle
    };
    const Entry* FindCommand(int id) const;

protected:
    void OnCommand(int id, std::function<void()> handler, std::function<bool()> enabled = {});
    // A toggle: its items show a check mark while `checked` says so.
    void OnToggle(int id, std::function<void()> handler, std::function<bool()> checked);
    // The same handler for a range of ids (the handler receives the id).
    void OnCommandRange(int first, int last, const std::function<void(int)>& handler);

private:
    std::map<int, Entry> m_commands;
};

class CommandRouter : public QObject {
    Q_OBJECT
public:
    // Targets in the order they are asked; null targets are skipped.
    void SetTargets(std::vector<CommandTarget*> targets);

    // Runs the command's handler; false when no target handles it or it is disabled.
    bool Route(int id);
    // A command is enabled when a target handles it and its update handler (if any) agrees.
    bool IsEnabled(int id) const;
    bool IsHandled(int id) const;
    // A toggle's state; false for any other command.
    bool IsChecked(int id) const;

    // An action that issues the command when triggered and is enabled (a checkable one also
    // checked) by UpdateAll.
    void Bind(QAction* action, int id);
    // Runs the update handlers of every bound action.
    void UpdateAll();

private:
    const CommandTarget::Entry* Find(int id) const;
    void Update(QAction* action, int id) const;

    std::vector<CommandTarget*> m_targets;
    std::vector<std::pair<QAction*, int>> m_actions;
};

// The router of the process (one main frame, one view, one application).
CommandRouter& Commands();
