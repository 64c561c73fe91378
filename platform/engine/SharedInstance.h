// The one form of a process-wide instance: made on first use, freed by a purge, made afresh after it.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <type_traits>

// How an instance is made and freed. A class with a private constructor befriends this template; a class
// whose instance needs more (set-up after construction, a release instead of a delete) passes a policy of its
// own with the same two members.
template <class T>
struct SharedInstancePolicy {
    static T* create() { return new T(); }
    static void destroy(T* instance) { delete instance; }
};

// For a reference-counted engine object: the purge releases the reference the instance was made with.
template <class T>
struct SharedObjectPolicy : SharedInstancePolicy<T> {
    static void destroy(T* instance) { instance->release(); }
};

// For the main thread. `get` makes the instance on first use; `peek` answers it, or null, without making
// it; `purge` frees it. The slot still holds the instance while its destructor runs, so a destructor that
// reaches its own class's `get` finds the dying instance instead of making a second one.
//
// The slot is the template's own unless `Slot` names a pointer with static storage: a class's own
// `&T::_singleton`, where the pointer is part of its interface, or a file's pointer to one instance of many.
template <class T, class Policy = SharedInstancePolicy<T>, auto Slot = nullptr>
class SharedInstance {
    static_assert(std::is_same_v<decltype(Slot), std::nullptr_t> || std::is_same_v<decltype(Slot), T**>,
                  "Slot names a T* with static storage");

public:
    static T* get()
    {
        if (!slot())
            slot() = Policy::create();
        return slot();
    }
    static T* peek() { return slot(); }
    static void purge()
    {
        if (!slot())
            return;
        Policy::destroy(slot());
        slot() = nullptr;
    }
    // For an instance freed another way than by `purge`: the slot lets go of it when it holds it.
    static void forget(const T* instance)
    {
        if (slot() == instance)
            slot() = nullptr;
    }

private:
    static T*& slot()
    {
        if constexpr (std::is_same_v<decltype(Slot), std::nullptr_t>)
            return s_instance;
        else
            return *Slot;
    }
    static inline T* s_instance = nullptr;
};

// For an instance that other threads reach: made and purged under one mutex, read without it once made.
// A purge must not race with users on other threads; the callers stop those threads first. The mutex is
// constant-initialised, so the instance can be reached before the rest of the process is initialised, and
// a class may guard its own state with it (`mutex`, then `getLocked` to make the instance in the same hold).
template <class T, class Policy = SharedInstancePolicy<T>, auto Slot = nullptr>
class LockedSharedInstance {
    static_assert(std::is_same_v<decltype(Slot), std::nullptr_t> || std::is_same_v<decltype(Slot), std::atomic<T*>*>,
                  "Slot names a std::atomic<T*> with static storage");

public:
    static T* get()
    {
        T* instance = slot().load(std::memory_order_acquire);
        if (instance)
            return instance;
        std::lock_guard<std::mutex> lock(s_mutex);
        return getLocked();
    }
    static T* peek() { return slot().load(std::memory_order_acquire); }
    static void purge()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        T* instance = slot().load(std::memory_order_relaxed);
        if (!instance)
            return;
        Policy::destroy(instance);
        slot().store(nullptr, std::memory_order_release);
    }

    static std::mutex& mutex() { return s_mutex; }
    // `get` for a caller that holds `mutex()`.
    static T* getLocked()
    {
        T* instance = slot().load(std::memory_order_relaxed);
        if (!instance) {
            instance = Policy::create();
            slot().store(instance, std::memory_order_release);
        }
        return instance;
    }

private:
    static std::atomic<T*>& slot()
    {
        if constexpr (std::is_same_v<decltype(Slot), std::nullptr_t>)
            return s_instance;
        else
            return *Slot;
    }
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_mutex;
};
