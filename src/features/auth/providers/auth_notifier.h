#pragma once

#include "core/api/api_session.h"
#include "core/api/store_scope.h"
#include "core/state/notifier.h"
#include "features/auth/providers/auth_state.h"
#include "features/auth/providers/session_events_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>
#include <optional>

class ApiSessionNotifier;
class AvailableStoreScopesNotifier;
class CachedMembersNotifier;
class EnrolledTenantIdNotifier;
class HttpClient;
class PinLengthNotifier;
class SelectedStoreScopeNotifier;

// authProvider: signs the operator in by e-mail (with a code when asked), checks which stores
// they may work in, fixes the store, keeps the session event stream open while signed in, and
// signs out, locks or follows a remote sign-out (the stream itself: SessionEventsListener). Fills
// the API session, the store lists, the enrolled tenant, the member list and the PIN length. moc is
// shown the QObject base (it cannot see through the template), so the QML compiler knows this
// singleton is a QObject and compiles the bindings that read it.
#ifdef Q_MOC_RUN
class AuthNotifier : public Notifier
#else
class AuthNotifier : public StateNotifier<AuthState>
#endif
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool needsStoreSelection READ needsStoreSelection NOTIFY stateChanged)
    Q_PROPERTY(bool canTakeOverSession READ canTakeOverSession NOTIFY stateChanged)
    Q_PROPERTY(bool mfaRequired READ mfaRequired NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY stateChanged)
    // StoreScope values (id, companyId, name) of the stores the operator may choose from.
    Q_PROPERTY(QVariantList availableStores READ availableStores NOTIFY storesChanged)
    Q_PROPERTY(QStringList storeNames READ storeNames NOTIFY storesChanged)
    Q_PROPERTY(int selectedStoreIndex READ selectedStoreIndex NOTIFY storesChanged)
    // The terminal still knows its stores (the guard's "stores known": locked, not signed out).
    Q_PROPERTY(bool storesKnown READ storesKnown NOTIFY storesChanged)
public:
    // How a session ended, for features that keep per-session data.
    enum class SessionEnd { Logout, RemoteLogout, Lock, Rejected };
    Q_ENUM(SessionEnd)

    static constexpr const char *kInvalidLoginResponse =
        "Vuveror returned an invalid login response.";
    static constexpr const char *kNoActiveStore =
        "You do not have access to an active store in this workspace. Ask a workspace "
        "administrator to grant POS store access.";
    static constexpr const char *kSessionOrStoreInvalid = "Session or store is invalid.";
    static constexpr const char *kStoreEntryFailed =
        "An unexpected error occurred during store entry.";
    static constexpr const char *kNotEnrolled =
        "Terminal is not enrolled. Please login with email/password.";
    static constexpr const char *kInvalidPinCredentials = "Invalid PIN credentials.";
    static constexpr const char *kRemoteSignOut = "This POS session was signed out because the "
                                                  "account moved to another Vidivo application.";
    // Why the event stream was stopped (kept for diagnostics).
    static constexpr const char *kListenerStopped = SessionEventsListener::kStopped;
    static constexpr const char *kProviderDisposed = SessionEventsListener::kDisposed;

    explicit AuthNotifier(AppScope &scope);
    ~AuthNotifier() override;

    // E-mail sign-in. True when signed in, or when a store must still be chosen.
    QCoro::Task<bool> login(QString email, QString password, QString mfaCode,
                            bool takeOverExistingSession = false);
    // Makes `scope` the selected store and moves the session to it (nothing without a session).
    void selectStore(const StoreScope &scope);
    // Enters the selected store after a sign-in with several stores.
    QCoro::Task<bool> confirmStoreSelection();
    // PIN sign-in of a member of the enrolled workspace, in the store already chosen.
    QCoro::Task<bool> loginWithPin(QString userId, QString pin);
    // Sets the signed-in operator's own PIN; true when the server took it.
    QCoro::Task<bool> setPin(QString pin);
    // Asks for a new workspace PIN length; the server's answer becomes the policy.
    QCoro::Task<bool> updatePinLengthPolicy(int length);
    // Stops the event stream, tells the server (failures ignored) and forgets the session,
    // stores and enrolled tenant.
    QCoro::Task<void> logout();
    // Drops the session but keeps the stores, so the lock screen can take a PIN.
    Q_INVOKABLE void lockRegister();

    // Makes the store at `index` of availableStores the selected one (the store list).
    Q_INVOKABLE void selectStoreAt(int index);

    bool isAuthenticated() const { return state().isAuthenticated(); }
    bool isLoading() const { return state().isLoading(); }
    QString errorMessage() const { return state().errorMessage().value_or(QString()); }
    bool hasError() const { return state().errorMessage().has_value(); }
    bool needsStoreSelection() const { return state().needsStoreSelection(); }
    bool canTakeOverSession() const { return state().canTakeOverSession(); }
    bool mfaRequired() const { return state().mfaRequired(); }
    QString email() const { return state().email().value_or(QString()); }
    QString displayName() const { return state().displayName().value_or(QString()); }
    QVariantList availableStores() const;
    QStringList storeNames() const;
    int selectedStoreIndex() const;
    bool storesKnown() const;

    // Whether an event request is held (requesting or listening).
    [[nodiscard]] bool hasSessionEventStream() const { return m_events.isHolding(); }
    // The reason given when the event stream was last stopped (empty before the first stop).
    [[nodiscard]] const QString &lastSessionEventsStopReason() const
    {
        return m_events.lastStopReason();
    }

Q_SIGNALS:
    void storesChanged();
    // Hook for data kept per operator session (order history, catalogue, ...): emitted after
    // logout, remote sign-out, lock and a refused sign-in have cleared what they own.
    void sessionEnded(AuthNotifier::SessionEnd how);
    // The running PIN sign-in has its answer (the next one may be sent).
    void pinSignInEnded();

protected:
    void build() override;

private:
    // Replaces the API session without the 401 listener reacting to our own change.
    void setSession(std::optional<ApiSession> session);
    void onSessionChanged();

    // Members and PIN length for the sign-in step working in `generation` (dropped when it ends).
    QCoro::Task<void> loadSettingsAndMembers(quint64 generation);

    // Sign-in generations. A sign-out (logout, lock, remote sign-out), a lost session and every
    // sign-in that installs its own session start a new one; a sign-in step acts only while the
    // generation it works in is current, and otherwise drops its result.
    static bool isCurrent(const QPointer<AuthNotifier> &self, quint64 generation);
    // A sign-out: also ends the attempts still waiting for their token.
    void endSignIns();
    // Installs a new sign-in's session and moves `generation` to the one it starts; after a
    // sign-out since `generation` the session is not installed and its token is signed out.
    bool installSignIn(quint64 &generation, ApiSession session);
    // The PIN sign-in's request and what follows it, once it is its turn.
    QCoro::Task<bool> sendPinSignIn(quint64 generation, QString tenant, QString userId,
                                    QString pin);

    void handleRemoteLogout();
    QCoro::Task<void> revokeRejectedSession(quint64 generation);
    // Asks the server to end the session; an HTTP failure is logged under `failureText`, any
    // other failure is handed back for the caller to rethrow once its state is cleared.
    struct ServerSessionEnd {
        std::exception_ptr otherFailure;
    };
    QCoro::Task<ServerSessionEnd> endServerSession(QString failureText);
    // Forgets the session and what came with it (stores, chosen store, enrolled tenant).
    void forgetSignIn();
    // The signed-out state after a refused sign-in: stores and session cleared.
    void failLogin(const AuthState &next);

    HttpClient &m_client;
    ApiSessionNotifier &m_session;
    AvailableStoreScopesNotifier &m_stores;
    SelectedStoreScopeNotifier &m_selectedStore;
    EnrolledTenantIdNotifier &m_enrolledTenant;
    CachedMembersNotifier &m_members;
    PinLengthNotifier &m_pinLength;

    bool m_hadSession = false;
    bool m_changingSession = false;

    quint64 m_signInGeneration = 0;
    quint64 m_lastSignOut = 0; // the generation the latest sign-out started
    bool m_pinSignInRunning = false;

    SessionEventsListener m_events;
};
