#include "comapartment.h"
#include "hostlog.h"

#include <objbase.h>

namespace winhost {

ComApartment::ComApartment()
{
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already initialised on this thread; it still needs its matching release.
    m_initialised = SUCCEEDED(result);
    if (!m_initialised)
        hostLog("[Host] COM initialisation failed: 0x%08lx", static_cast<unsigned long>(result));
}

ComApartment::~ComApartment()
{
    if (m_initialised)
        CoUninitialize();
}

} // namespace winhost
