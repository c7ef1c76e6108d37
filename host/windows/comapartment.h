#pragma once

namespace winhost {

/// COM for the calling thread, apartment-threaded, released with the object when it was
/// initialised here.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    [[nodiscard]] bool ready() const { return m_initialised; }

private:
    bool m_initialised = false;
};

} // namespace winhost
