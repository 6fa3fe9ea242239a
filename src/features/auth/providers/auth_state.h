#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The operator's sign-in state (authProvider): signed out, signing in, waiting for a code, a
// takeover or a store choice, or signed in. Immutable; a change replaces the whole record.
class AuthState
{
    Q_GADGET
public:
    struct Fields {
        bool isAuthenticated = false;
        std::optional<QString> email{};
        std::optional<QString> displayName{};
        std::optional<QString> errorMessage{};
        bool isLoading = false;
        bool needsStoreSelection = false;
        bool canTakeOverSession = false;
        bool mfaRequired = false;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // What copyWith replaces. isLoading is always given; errorMessage is never carried over
    // (absent unless given), clearError forces it absent; the two flags keep their value when
    // omitted. isAuthenticated, email, displayName and needsStoreSelection are always kept.
    struct Changes {
        bool isLoading = false;
        std::optional<QString> errorMessage{};
        bool clearError = false;
        std::optional<bool> canTakeOverSession{};
        std::optional<bool> mfaRequired{};
    };

    AuthState() = default;
    explicit AuthState(Fields fields) : m_f(std::move(fields)) {}

    // The signed-out state: every flag false, every text absent.
    [[nodiscard]] static AuthState signedOut() { return AuthState(); }
    [[nodiscard]] static AuthState signedOut(QString errorMessage)
    {
        return AuthState({.errorMessage = std::move(errorMessage)});
    }

    [[nodiscard]] AuthState copyWith(const Changes &changes) const;

    bool isAuthenticated() const { return m_f.isAuthenticated; }
    const std::optional<QString> &email() const { return m_f.email; }
    const std::optional<QString> &displayName() const { return m_f.displayName; }
    const std::optional<QString> &errorMessage() const { return m_f.errorMessage; }
    bool isLoading() const { return m_f.isLoading; }
    bool needsStoreSelection() const { return m_f.needsStoreSelection; }
    bool canTakeOverSession() const { return m_f.canTakeOverSession; }
    bool mfaRequired() const { return m_f.mfaRequired; }
    const Fields &fields() const { return m_f; }

    friend bool operator==(const AuthState &, const AuthState &) = default;

private:
    Fields m_f;
};
