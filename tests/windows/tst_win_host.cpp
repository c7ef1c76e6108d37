// The host as a process: its exit codes, and the resources built into the executable (icon
// group 101 with six sizes, the version block, the manifest).
#include "arguments.h"
#include "probe.h"
#include "wintest.h"

#include <windows.h>

#include <set>
#include <string>

// Code 1 is the host's answer to a window that cannot be created; the probe itself returns 2 for a
// mode it does not know, so a misspelt row cannot pass as that failure.
WIN_TEST(exitCodes)
{
    struct Case
    {
        const char *label;
        const wchar_t *arguments;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"window created and closed normally", L"close", 0},
        {"window cannot be created", L"fail", 1},
        {"arguments only", L"echo x", 0},
    };
    for (const Case &c : cases) {
        const probe::Result run = probe::run(c.arguments, true);
        // Checked on its own because a probe that never started leaves exitCode at 0, which would
        // look like success in two of the rows.
        CHECK_CASE(run.started, c.label);
        CHECK_CASE(run.exitCode == c.exitCode, c.label);
    }
}

namespace {

#pragma pack(push, 2)
// Laid over raw resource bytes, so the packing matters: the header takes 6 bytes and each entry
// 14. With default alignment an entry would grow to 16 and every one after the first would be
// misread.
struct IconGroupHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry
{
    // A byte cannot hold 256, so the icon format stores that size as 0.
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    // Names the separate picture resource that holds this size's pixels.
    WORD id;
};
#pragma pack(pop)

// Copies the resource's bytes, zeros included, so the result stays valid after the module is
// freed. A failure at any step gives an empty string. Note the order: type comes before name here,
// the reverse of FindResourceW.
std::string resourceText(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    const HRSRC found = FindResourceW(module, name, type);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char *>(data), SizeofResource(module, found)) : std::string();
}

// Failures come back as marker texts, so a failed comparison shows whether the whole block or one
// string was absent. Only the 040904e4 table is searched; a string stored under another language
// is reported as missing.
std::string versionString(const std::wstring &file, const wchar_t *name)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::string block(size, '\0');
    if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return "<no version block>";
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !length)
        return "<missing>";
    // The value points into block, so it has to be converted before block goes out of scope.
    return winhost::toUtf8(static_cast<const wchar_t *>(value));
}

} // namespace

WIN_TEST(iconGroupHasSixSizes)
{
    // Mapped as data only: resources can be read, but none of the program's code runs.
    const HMODULE module =
        LoadLibraryExW(probe::path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!CHECK(module != nullptr))
        return;
    const std::string group = resourceText(module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEW(101));
    if (CHECK(group.size() >= sizeof(IconGroupHeader))) {
        const auto *header = reinterpret_cast<const IconGroupHeader *>(group.data());
        CHECK(header->type == 1);
        CHECK(header->count == 6);
        // For six pictures this is 6 + 6 * 14 = 90 bytes. A mismatch does not end the test, so the
        // loop below tests the size again before it reads each entry.
        CHECK(group.size() == sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
        std::set<int> sizes;
        for (WORD i = 0;
             i < header->count && group.size() >= sizeof(IconGroupHeader) + (i + 1) * sizeof(IconGroupEntry); ++i) {
            const auto *entry = reinterpret_cast<const IconGroupEntry *>(group.data() + sizeof(IconGroupHeader)) + i;
            sizes.insert(entry->width ? entry->width : 256);
            // Every picture the group names is there.
            CHECK(!resourceText(module, MAKEINTRESOURCEW(3) /* RT_ICON */, MAKEINTRESOURCEW(entry->id)).empty());
        }
        // The set drops duplicates, so two pictures of one size would leave it short. The outer
        // parentheses keep the commas inside the braces from splitting the macro's argument.
        CHECK((sizes == std::set<int>{16, 24, 32, 48, 64, 256}));
    }
    FreeLibrary(module);
}

WIN_TEST(versionBlock)
{
    const std::wstring file = probe::path();
    struct Case
    {
        const wchar_t *name;
        const char *expected;
    };
    const Case cases[] = {
        {L"FileVersion", "1.1.0+26"},  {L"ProductVersion", "1.1.0+26"}, {L"FileDescription", "tidelark"},
        {L"InternalName", "tidelark"}, {L"ProductName", "tidelark"},    {L"OriginalFilename", "tidelark.exe"},
    };
    for (const Case &c : cases)
        CHECK_CASE(versionString(file, c.name) == c.expected, winhost::toUtf8(c.name));

    DWORD ignored = 0;
    std::string block(GetFileVersionInfoSizeW(file.c_str(), &ignored), '\0');
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The steps are chained so that the root block is queried only once the data has been read.
    // fixed then points into block and needs no release.
    if (CHECK(!block.empty() && GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
        && CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed)) {
        CHECK(fixed->dwFileVersionMS == MAKELONG(1, 1));  // 1.1
        CHECK(fixed->dwFileVersionLS == MAKELONG(26, 0)); // .0.26
    }
}

WIN_TEST(manifestAsksForPerMonitorDpiAndNoElevation)
{
    const HMODULE module =
        LoadLibraryExW(probe::path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!CHECK(module != nullptr))
        return;
    const std::string manifest = resourceText(module, MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1));
    // The text is already a copy, so the module can go before the checks.
    FreeLibrary(module);
    CHECK(manifest.find("<requestedExecutionLevel level=\"asInvoker\"") != std::string::npos);
    CHECK(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos);
    CHECK(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>") != std::string::npos);
}

WIN_TEST_MAIN()
