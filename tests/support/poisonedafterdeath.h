#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

/// Holds a T in storage of its own and fills that storage with a pattern once the T is
/// destroyed. Work that resumes after the object died and still writes through its `this`
/// changes the pattern, or crashes on a poisoned pointer, instead of passing unnoticed.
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

    /// Runs the destructor, as delete would, then poisons the storage.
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
        return !m_object && std::all_of(m_storage, m_storage + sizeof(T), [](std::byte b) { return b == std::byte{kPoison}; });
    }

private:
    static constexpr unsigned char kPoison = 0xA5;
    std::byte *m_storage;
    T *m_object = nullptr;
};
