#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

/// Holds a T in storage of its own and zeroes that storage once the T is destroyed. Work that
/// resumes after the object died and still goes through its `this` then finds null pointers
/// and false flags: it crashes, or its writes show in untouched(), instead of passing unnoticed.
template<typename T>
class PoisonedAfterDeath
{
public:
    template<typename... Args>
    explicit PoisonedAfterDeath(Args &&...args)
        : m_storage(static_cast<std::byte *>(::operator new(sizeof(T), std::align_val_t(alignof(T)))))
    {
        m_object = new (m_storage) T(std::forward<Args>(args)...);
    }
    ~PoisonedAfterDeath()
    {
        destroy();
        ::operator delete(m_storage, std::align_val_t(alignof(T)));
    }
    PoisonedAfterDeath(const PoisonedAfterDeath &) = delete;
    PoisonedAfterDeath &operator=(const PoisonedAfterDeath &) = delete;

    T *operator->() const { return m_object; }
    T &operator*() const { return *m_object; }

    /// Runs the destructor, as delete would, then zeroes the storage.
    void destroy()
    {
        if (!m_object)
            return;
        std::exchange(m_object, nullptr)->~T();
        std::memset(m_storage, kPoison, sizeof(T));
    }
    /// Nothing wrote to the dead object since it was destroyed.
    [[nodiscard]] bool untouched() const
    {
        return !m_object
               && std::all_of(m_storage, m_storage + sizeof(T), [](std::byte b) { return b == std::byte{kPoison}; });
    }

private:
    // Zero, so a dead object's flags read false (not closed) and the faulty path goes on.
    static constexpr unsigned char kPoison = 0;
    std::byte *m_storage;
    T *m_object = nullptr;
};
