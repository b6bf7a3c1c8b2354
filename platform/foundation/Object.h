#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kit {

template <class T>
using Ref = std::shared_ptr<T>;
template <class T>
using WeakRef = std::weak_ptr<T>;

// What an observer learns about one change of a key.
struct KeyValueChange {
    bool isPrior = false;  // true for the notice sent before the change (only when asked for)
};

// Base of every shared object: change notices for named keys (will-change / did-change),
// delivered synchronously on the thread that makes the change, to observers that are held
// weakly and registered with a context value of their own.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Runs once right after construction through kit::make, so set-up hooks reach subclasses.
    // Overrides call the inherited version first.
    virtual void postInit() {}

    void addObserver(const Ref<Object>& observer, const std::string& key, void* context = nullptr,
                     bool wantsPriorNotice = false);
    // Removes the registrations of this observer for the key (and context, when given).
    void removeObserver(const Object* observer, const std::string& key, void* context = nullptr);

    virtual void willChangeValueForKey(const std::string& key);
    virtual void didChangeValueForKey(const std::string& key);

    // Receives the change notices of objects this object observes.
    virtual void observeValueForKeyPath(const std::string& key, Object* object, const KeyValueChange& change,
                                        void* context) {}

    template <class T>
    Ref<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    Ref<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

private:
    struct Observation {
        std::weak_ptr<Object> observer;
        const Object* identity;
        std::string key;
        void* context;
        bool wantsPriorNotice;
    };
    void notify(const std::string& key, bool prior);

    mutable std::mutex observersMutex_;
    std::vector<Observation> observations_;
};

// Constructs a shared object and runs its post-construction hook.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Object, T>) {
        object->postInit();
    }
    return object;
}

}  // namespace kit
