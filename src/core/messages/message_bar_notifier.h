#pragma once

#include "core/state/notifier.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class ClockTimer;

// One floating message at the bottom of the window.
struct MessageBarState {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(MessageBarState::Tone tone MEMBER tone)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(int serial MEMBER serial)
public:
    enum class Tone { Info, Success, Warning, Error };
    Q_ENUM(Tone)

    QString text;
    Tone tone = Tone::Info;
    bool shown = false;
    // Counts messages, so the same text shown twice still restarts the bar.
    int serial = 0;

    bool operator==(const MessageBarState &) const = default;
};

// The window's message bar: any screen or controller posts a short message; a newer one
// replaces the one shown; each hides after its own duration or when dismissed.
// moc is shown the QObject base (it cannot see through the template), so the QML compiler knows
// this singleton is a QObject and compiles the bindings that read it.
#ifdef Q_MOC_RUN
class MessageBarNotifier : public Notifier
#else
class MessageBarNotifier : public StateNotifier<MessageBarState>
#endif
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
    Q_PROPERTY(MessageBarState::Tone tone READ tone NOTIFY stateChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(bool isError READ isError NOTIFY stateChanged)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY stateChanged)
    Q_PROPERTY(bool isWarning READ isWarning NOTIFY stateChanged)
    Q_PROPERTY(int serial READ serial NOTIFY stateChanged)
    // Room the page keeps at the window's foot (the narrow shell's bottom navigation): the bar
    // floats above it, so a notice never covers a navigation button.
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    explicit MessageBarNotifier(AppScope &scope);
    ~MessageBarNotifier() override;

    void show(const QString &text, MessageBarState::Tone tone = MessageBarState::Tone::Info,
              std::chrono::milliseconds duration = kDefaultDuration);
    Q_INVOKABLE void showInfo(const QString &text) { show(text); }
    Q_INVOKABLE void showError(const QString &text) { show(text, MessageBarState::Tone::Error); }
    Q_INVOKABLE void showSuccess(const QString &text)
    {
        show(text, MessageBarState::Tone::Success);
    }
    Q_INVOKABLE void showWarning(const QString &text)
    {
        show(text, MessageBarState::Tone::Warning);
    }
    Q_INVOKABLE void dismiss();

    QString text() const { return state().text; }
    MessageBarState::Tone tone() const { return state().tone; }
    bool shown() const { return state().shown; }
    bool isError() const { return state().tone == MessageBarState::Tone::Error; }
    bool isSuccess() const { return state().tone == MessageBarState::Tone::Success; }
    bool isWarning() const { return state().tone == MessageBarState::Tone::Warning; }
    int serial() const { return state().serial; }
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset)
    {
        if (inset == m_bottomInset)
            return;
        m_bottomInset = inset;
        Q_EMIT bottomInsetChanged();
    }

Q_SIGNALS:
    void bottomInsetChanged();

protected:
    void build() override;

private:
    void hide();

    std::unique_ptr<ClockTimer> m_hideTimer;
    qreal m_bottomInset = 0;
};
