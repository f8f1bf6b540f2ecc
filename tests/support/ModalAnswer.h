#pragma once
// Answers the modal dialogs and message boxes that a test opens, in the order given:
//
//   ModalAnswer answers;
//   answers.Then<QMessageBox>([&](QMessageBox& box) { text = box.text(); box.accept(); });
//   dialog.exec();
//
// Each step waits until a modal window of its type is the active one, then runs on it; a step
// may open further modal windows, which the next steps answer. A step that meets a window an
// earlier step met waits until the event loops opened since have ended, so it sees that window
// after its nested dialogs closed. A step that does not come within the timeout fails the test
// and closes the open modal windows; steps left when the answers go away fail it too.
//
// NoModal fails the test when any modal window opens while it lives, and closes it.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ModalAnswer {
public:
    explicit ModalAnswer(int timeoutMs = 5000) : m_timeoutMs(timeoutMs)
    {
        m_sinceStep.start();
        Arm();
    }
    ~ModalAnswer()
    {
        if (!Finished())
            ADD_FAILURE() << "modal answer " << m_next + 1 << " of " << m_steps.size() << " never came";
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    template <class W>
    ModalAnswer& Then(std::function<void(W&)> answer)
    {
        m_steps.push_back({[](QWidget* w) { return dynamic_cast<W*>(w) != nullptr; },
                           [answer = std::move(answer)](QWidget* w) { answer(dynamic_cast<W&>(*w)); }});
        return *this;
    }

    bool Finished() const { return m_next == m_steps.size(); }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> answer;
    };
    struct Seen {
        QPointer<QWidget> window;
        int loopLevel;
    };

    static constexpr int kPollMs = 10;

    // Each poll is a new single-shot timer, so polling goes on inside a step's nested loop.
    void Arm()
    {
        QTimer::singleShot(kPollMs, &m_context, [this] { Poll(); });
    }

    static int LoopLevel() { return QThread::currentThread()->loopLevel(); }

    bool Ready(QWidget* window)
    {
        std::erase_if(m_seen, [](const Seen& seen) { return seen.window.isNull(); });
        for (const Seen& seen : m_seen) {
            if (seen.window == window)
                return seen.loopLevel == LoopLevel();
        }
        m_seen.push_back({window, LoopLevel()});
        return true;
    }

    void Poll()
    {
        if (Finished())
            return;
        if (m_sinceStep.hasExpired(m_timeoutMs)) {
            ADD_FAILURE() << "modal answer " << m_next + 1 << " of " << m_steps.size() << " timed out";
            m_next = m_steps.size();
            CloseModals();
            return;
        }
        QWidget* window = QApplication::activeModalWidget();
        if (window && m_steps[m_next].matches(window) && Ready(window)) {
            const std::function<void(QWidget*)> answer = m_steps[m_next++].answer;
            m_sinceStep.restart();
            Arm();
            answer(window);
            return;
        }
        Arm();
    }

    static void CloseModals()
    {
        for (int i = 0; i < 10; ++i) {
            QWidget* window = QApplication::activeModalWidget();
            if (!window)
                return;
            window->close();
        }
    }

    int m_timeoutMs;
    QObject m_context;
    QElapsedTimer m_sinceStep;
    std::vector<Step> m_steps;
    std::vector<Seen> m_seen;
    std::size_t m_next = 0;
};

class NoModal {
public:
    NoModal() { Arm(); }
    NoModal(const NoModal&) = delete;
    NoModal& operator=(const NoModal&) = delete;

private:
    void Arm()
    {
        QTimer::singleShot(10, &m_context, [this] {
            Arm();
            if (QWidget* window = QApplication::activeModalWidget()) {
                const auto* box = qobject_cast<QMessageBox*>(window);
                ADD_FAILURE() << "unexpected modal window: " << window->windowTitle().toStdString()
                              << (box ? " " + box->text().toStdString() : std::string());
                window->close();
            }
        });
    }

    QObject m_context;
};
