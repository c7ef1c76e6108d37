/*
 * Shows a toast by calling the Windows Runtime directly through hand-declared interfaces. The text
 * is escaped into an XML document, a factory makes a notification from that document, and a
 * notifier created for the program's own id shows it. Each step needs the object from an earlier
 * one, so the first failure logs its step and ends the attempt. Small owner types release strings,
 * interfaces and the library on every return path.
 */
#include "toastnotifier.h"
#include "arguments.h"
#include "hostlog.h"
#include "systemfunction.h"

// windows.h first: the headers after it need its definitions.
#include <windows.h>

#include <roapi.h>
#include <shobjidl.h>
#include <winstring.h>

namespace winhost {

namespace {

// The few Windows Runtime interfaces a toast needs, declared by hand because the
// cross-compiler's headers do not carry the notification ones. Slot order is the ABI's.
struct Inspectable : IUnknown
{
    // These three are not called here but must stay: methods are found by position, and they fill
    // the slots after IUnknown's three. That makes the first method of each derived interface the
    // seventh.
    virtual HRESULT STDMETHODCALLTYPE GetIids(ULONG *, IID **) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTrustLevel(int *) = 0;
};
struct XmlDocumentIO : Inspectable
{
    virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
};
struct ToastNotifier : Inspectable
{
    virtual HRESULT STDMETHODCALLTYPE Show(Inspectable *notification) = 0;
};
struct ToastNotificationFactory : Inspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(Inspectable *content, Inspectable **notification) = 0;
};
struct ToastNotificationManagerStatics : Inspectable
{
    // Not called, but it holds the slot before CreateToastNotifierWithId; without it that call
    // would land on the wrong function.
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(ToastNotifier **notifier) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING id, ToastNotifier **notifier) = 0;
};

constexpr IID kIidXmlDocument = {0xf7f3a506, 0x1e87, 0x42d6, {0xbc, 0xfb, 0xb8, 0xc8, 0x09, 0xfa, 0x54, 0x94}};
constexpr IID kIidXmlDocumentIO = {0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};
constexpr IID kIidManagerStatics = {0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};
constexpr IID kIidToastFactory = {0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};

// Owns one interface reference and releases it at the end of the scope. out() hands over the raw
// pointer's address without releasing what it holds, so use it only while p is still null.
template<typename T>
struct Ref
{
    T *p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    void **out() { return reinterpret_cast<void **>(&p); }
};

// The Windows Runtime entry points are looked up, so the program also starts where they
// do not exist.
struct Runtime
{
    // Initialised before the constructor body runs, which relies on it for the lookups.
    HMODULE module = LoadLibraryW(L"combase.dll");
    decltype(&WindowsCreateString) createString = nullptr;
    decltype(&WindowsDeleteString) deleteString = nullptr;
    decltype(&RoGetActivationFactory) activationFactory = nullptr;
    decltype(&RoActivateInstance) activateInstance = nullptr;

    Runtime()
    {
        if (!module)
            return;
        createString = systemFunction<decltype(createString)>(module, "WindowsCreateString");
        deleteString = systemFunction<decltype(deleteString)>(module, "WindowsDeleteString");
        activationFactory = systemFunction<decltype(activationFactory)>(module, "RoGetActivationFactory");
        activateInstance = systemFunction<decltype(activateInstance)>(module, "RoActivateInstance");
    }
    ~Runtime()
    {
        if (module)
            FreeLibrary(module);
    }
    // The four pointers are called without further checks, so this must be true before a String is
    // made or anything is activated.
    [[nodiscard]] bool usable() const { return createString && deleteString && activationFactory && activateInstance; }
};

// Keeps only a reference to the runtime, whose deleteString it needs at the end, so the Runtime
// must outlive it.
struct String
{
    const Runtime &runtime;
    HSTRING value = nullptr;
    String(const Runtime &r, const std::wstring &text)
        : runtime(r)
    {
        // An empty text gives a null HSTRING, the Windows Runtime's form of the empty string, so
        // null is not an error in itself.
        runtime.createString(text.c_str(), static_cast<UINT32>(text.size()), &value);
    }
    ~String()
    {
        if (value)
            runtime.deleteString(value);
    }
};

// Works character by character in a single pass, so the ampersands it adds are not escaped again:
// "A & <B>" becomes "A &amp; &lt;B&gt;". A carriage return is dropped, which leaves a line feed
// from a CRLF pair.
void escapeInto(std::wstring &out, const std::wstring &text)
{
    for (const wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&apos;"; break;
        default:
            // Control characters other than line breaks are not allowed in XML 1.0.
            if (c >= 0x20 || c == L'\n' || c == L'\t')
                out += c;
        }
    }
}

// Always returns false, so a failing step can log and leave showToast in one statement.
bool unavailable(const char *step, HRESULT result)
{
    hostLog("[Notifications] Windows toasts unavailable (%s: 0x%08lx)", step, static_cast<unsigned long>(result));
    return false;
}

void registerIdentity()
{
    // Unpackaged programs name themselves to the notification centre under this key.
    const std::wstring key = std::wstring(L"Software\\Classes\\AppUserModelId\\") + kAppUserModelId;
    const std::wstring name = L"Tidelark";
    // The size is in bytes with the terminating null: 8 characters give (8 + 1) * 2 = 18. The call
    // creates the key if it is missing, and repeating it on each toast just writes the same value.
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"DisplayName", REG_SZ, name.c_str(),
                    static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
    // The process takes the same id that the key is named after and that showToast passes to the
    // notifier.
    SetCurrentProcessExplicitAppUserModelID(kAppUserModelId);
}

} // namespace

// Title and body each fill one text element of the generic template. Both must go through
// escapeInto, or a "<" or "&" in them would make LoadXml reject the document.
std::wstring toastXml(const std::string &utf8Title, const std::string &utf8Body)
{
    std::wstring xml = L"<toast><visual><binding template=\"ToastGeneric\"><text>";
    escapeInto(xml, toUtf16(utf8Title));
    xml += L"</text><text>";
    escapeInto(xml, toUtf16(utf8Body));
    xml += L"</text></binding></visual></toast>";
    return xml;
}

bool showToast(const std::string &utf8Title, const std::string &utf8Body)
{
    // Declared first so that it is destroyed last: the strings and references below still need the
    // library when they are released.
    const Runtime runtime;
    if (!runtime.usable())
        return unavailable("no Windows Runtime", E_NOTIMPL);
    registerIdentity();

    Ref<Inspectable> document;
    String documentClass(runtime, L"Windows.Data.Xml.Dom.XmlDocument");
    // Activation needs a COM apartment on the calling thread. The cast bridges the SDK's
    // IInspectable and the local declaration, which share the same slot order.
    HRESULT result = runtime.activateInstance(documentClass.value, reinterpret_cast<IInspectable **>(document.out()));
    // A success code without an object is treated as a failure too.
    if (FAILED(result) || !document.p)
        return unavailable("XmlDocument", result);
    Ref<XmlDocumentIO> io;
    // Loading text belongs to a separate interface of the same document object, so what is loaded
    // through io is what content refers to later.
    result = document.p->QueryInterface(kIidXmlDocumentIO, io.out());
    if (FAILED(result))
        return unavailable("IXmlDocumentIO", result);
    String xml(runtime, toastXml(utf8Title, utf8Body));
    if (FAILED(result = io.p->LoadXml(xml.value)))
        return unavailable("LoadXml", result);

    Ref<ToastNotificationManagerStatics> manager;
    String managerClass(runtime, L"Windows.UI.Notifications.ToastNotificationManager");
    // CreateToastNotifierWithId is a static method of the class, so it is reached through the
    // activation factory instead of an instance.
    if (FAILED(result = runtime.activationFactory(managerClass.value, kIidManagerStatics, manager.out())))
        return unavailable("ToastNotificationManager", result);
    Ref<ToastNotifier> notifier;
    String appId(runtime, kAppUserModelId);
    // The id is passed explicitly because an unpackaged program has no package identity for the
    // system to take it from.
    if (FAILED(result = manager.p->CreateToastNotifierWithId(appId.value, &notifier.p)))
        return unavailable("CreateToastNotifierWithId", result);

    Ref<ToastNotificationFactory> factory;
    String toastClass(runtime, L"Windows.UI.Notifications.ToastNotification");
    if (FAILED(result = runtime.activationFactory(toastClass.value, kIidToastFactory, factory.out())))
        return unavailable("ToastNotification", result);
    // The factory takes the document's IXmlDocument face, not whatever activation returned.
    Ref<Inspectable> content;
    if (FAILED(result = document.p->QueryInterface(kIidXmlDocument, content.out())))
        return unavailable("IXmlDocument", result);
    Ref<Inspectable> toast;
    if (FAILED(result = factory.p->CreateToastNotification(content.p, &toast.p)))
        return unavailable("CreateToastNotification", result);
    if (FAILED(result = notifier.p->Show(toast.p)))
        return unavailable("Show", result);
    // True means that the system accepted the toast, not that the user saw it.
    return true;
}

} // namespace winhost
