// The one form of a process-wide instance: made on first use, freed by a purge, made afresh after it.
#pragma once

#include <atomic>
#include <mutex>

// How an instance is made and freed. A class with a private constructor befriends this template; a class
// whose instance needs more (set-up after construction, a release instead of a delete) passes a policy of its
// own with the same two members.
template <class T>
struct SharedInstancePolicy {
    static T* create() { return new T(); }
    static void destroy(T* instance) { delete instance; }
};

// For the main thread. `get` makes the instance on first use; `peek` answers it, or null, without making
// it; `purge` frees it. The slot still holds the instance while its destructor runs, so a destructor that
// reaches its own class's `get` finds the dying instance instead of making a second one.
template <class T, class Policy = SharedInstancePolicy<T>>
class SharedInstance {
public:
    static T* get()
    {
        if (!s_instance)
            s_instance = Policy::create();
        return s_instance;
    }
    static T* peek() { return s_instance; }
    static void purge()
    {
        if (!s_instance)
            return;
        Policy::destroy(s_instance);
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};

// For an instance that other threads reach: made and purged under one mutex, read without it once made.
// A purge must not race with users on other threads; the callers stop those threads first.
template <class T, class Policy = SharedInstancePolicy<T>>
class LockedSharedInstance {
public:
    static T* get()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance)
            return instance;
        std::lock_guard<std::mutex> lock(s_mutex);
        instance = s_instance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = Policy::create();
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }
    static T* peek() { return s_instance.load(std::memory_order_acquire); }
    static void purge()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        T* instance = s_instance.load(std::memory_order_relaxed);
        if (!instance)
            return;
        Policy::destroy(instance);
        s_instance.store(nullptr, std::memory_order_release);
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_mutex;
};
