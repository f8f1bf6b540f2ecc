/*
 * Keeps a table of handlers per target and runs a command by asking the targets in turn. A bound
 * action's trigger goes to Route, which looks up the entry, runs its handler if enabled and then
 * refreshes every bound action through UpdateAll. The router holds plain pointers to its targets
 * and deletes none, so a target has to be taken out with SetTargets before it dies.
 */
#include "CommandRouter.h"

#include <QAction>

const CommandTarget::Entry* CommandTarget::FindCommand(int id) const
{
    const auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : &it->second;
}

void CommandTarget::OnCommand(int id, std::function<void()> handler, std::function<bool()> enabled)
{
    m_commands[id] = {std::move(handler), std::move(enabled), {}};
}

void CommandTarget::OnToggle(int id, std::function<void()> handler, std::function<bool()> checked)
{
    m_commands[id] = {std::move(handler), {}, std::move(checked)};
}

void CommandTarget::OnCommandRange(int first, int last, const std::function<void(int)>& handler)
{
    for (int id = first; id <= last; ++id)
        OnCommand(id, [handler, id] { handler(id); });
}

void CommandRouter::SetTargets(std::vector<CommandTarget*> targets)
{
    m_targets = std::move(targets);
    UpdateAll();
}

const CommandTarget::Entry* CommandRouter::Find(int id) const
{
    for (const CommandTarget* target : m_targets) {
        if (!target)
            continue;
        // The first entry found settles it: a command disabled in an earlier target hides an
        // enabled one with the same id further on.
        if (const CommandTarget::Entry* entry = target->FindCommand(id))
            return entry;
    }
    return nullptr;
}

bool CommandRouter::IsHandled(int id) const
{
    return Find(id) != nullptr;
}

bool CommandRouter::IsEnabled(int id) const
{
    const CommandTarget::Entry* entry = Find(id);
    return entry && (!entry->enabled || entry->enabled());
}

bool CommandRouter::IsChecked(int id) const
{
    const CommandTarget::Entry* entry = Find(id);
    return entry && entry->checked && entry->checked();
}

bool CommandRouter::Route(int id)
{
    const CommandTarget::Entry* entry = Find(id);
    if (!entry || (entry->enabled && !entry->enabled()))
        return false;
    // The handler may change the targets' tables; run a copy.
    const std::function<void()> handler = entry->handler;
    handler();
    // A checkable action has already flipped its own check mark when triggered; this sets it back
    // to what the entry's checked() says.
    UpdateAll();
    return true;
}

void CommandRouter::Bind(QAction* action, int id)
{
    m_actions.emplace_back(action, id);
    connect(action, &QAction::triggered, this, [this, id] { Route(id); });
    // By the time destroyed is emitted the QAction part is gone, so the pointer is only compared,
    // not used.
    connect(action, &QObject::destroyed, this, [this, action] {
        std::erase_if(m_actions, [action](const auto& bound) { return bound.first == action; });
    });
    Update(action, id);
}

void CommandRouter::Update(QAction* action, int id) const
{
    action->setEnabled(IsEnabled(id));
    // setChecked emits toggled but not triggered, so an update does not run the command again.
    if (action->isCheckable())
        action->setChecked(IsChecked(id));
}

void CommandRouter::UpdateAll()
{
    for (const auto& [action, id] : m_actions)
        Update(action, id);
}

CommandRouter& Commands()
{
    static CommandRouter router;
    return router;
}
