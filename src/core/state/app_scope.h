#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QJSEngine;

// The state container: owns every provider, service and platform facility of one process.
//
// Objects are created on first use by get<T>() (T is constructed as T(AppScope&)), kept for
// the life of the scope and destroyed in reverse creation order. Interfaces that cannot be
// constructed (platform facilities, configuration) must be given with provide() before first use.
class AppScope : public QObject
{
    Q_OBJECT
public:
    explicit AppScope(QObject *parent = nullptr);
    ~AppScope() override;

    AppScope(const AppScope &) = delete;
    AppScope &operator=(const AppScope &) = delete;

    // Hands an instance to the scope for the type T (an interface or a plain value).
    template <typename T, typename Impl> Impl *provide(std::unique_ptr<Impl> instance)
    {
        static_assert(std::is_base_of_v<T, Impl>);
        Impl *raw = instance.get();
        adopt(std::type_index(typeid(T)), eraseOwned<T>(std::unique_ptr<T>(std::move(instance))),
              static_cast<T *>(raw));
        return raw;
    }

    // Returns the scope's T, creating it on first use.
    template <typename T> T &get()
    {
        const std::type_index key(typeid(T));
        if (void *existing = lookup(key))
            return *static_cast<T *>(existing);
        if constexpr (std::is_abstract_v<T> || !std::is_constructible_v<T, AppScope &>) {
            missing(typeid(T).name());
        } else {
            beginCreate(key, typeid(T).name());
            auto instance = std::make_unique<T>(*this);
            T *raw = instance.get();
            adopt(key, eraseOwned<T>(std::move(instance)), raw);
            endCreate(key);
            if constexpr (requires(T & t) { t.afterCreate(); })
                raw->afterCreate();
            return *raw;
        }
    }

    // Returns the scope's T if it exists, without creating it.
    template <typename T> T *find() const
    {
        return static_cast<T *>(lookup(std::type_index(typeid(T))));
    }

    // Stores the scope on a QML engine so singletons and controllers can find it.
    void attachTo(QJSEngine *engine);
    static AppScope *fromEngine(const QJSEngine *engine);
    // The scope of the engine that runs `object` (a QML-created controller).
    static AppScope *fromQmlObject(const QObject *object);

private:
    using Owned = std::unique_ptr<void, void (*)(void *)>;
    template <typename T> static Owned eraseOwned(std::unique_ptr<T> p)
    {
        return Owned(p.release(), [](void *v) { delete static_cast<T *>(v); });
    }

    void *lookup(std::type_index key) const;
    void adopt(std::type_index key, Owned owned, void *raw);
    void beginCreate(std::type_index key, const char *name);
    void endCreate(std::type_index key);
    [[noreturn]] static void missing(const char *name);

    std::unordered_map<std::type_index, void *> m_index;
    std::vector<Owned> m_owned; // creation order
    std::unordered_set<std::type_index> m_creating;
    bool m_destroying = false;
};
