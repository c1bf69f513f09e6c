#include "shell/app/CanberraSoundPlayer.h"

#include "platform/ModuleLoader.h"

#include <canberra.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

// libcanberra is loaded when the first sound plays rather than linked: it brings libraries
// of its own (sound files, the sound service's client) that every start of the console
// would otherwise load and relocate for sounds a session may never play. Its soname is its
// ABI; the calls are those of the headers it was built with.
struct CanberraApi {
    int (*context_create)(ca_context** context);
    int (*context_destroy)(ca_context* context);
    int (*context_play)(ca_context* context, uint32_t id, ...);
    const char* (*strerror)(int code);
};

namespace {

// The library's calls, loaded once per soname for the process's life (never unloaded: the
// sound service's client keeps threads and state to the process's end); null with the
// reason when it cannot be had.
const CanberraApi* LoadCanberra(const std::string& soname, std::string& error)
{
    struct Loaded {
        platform::ModuleLoader* library;
        CanberraApi api;
    };
    static std::mutex lock;
    static auto* loaded = new std::map<std::string, Loaded>;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = loaded->find(soname); it != loaded->end())
        return &it->second.api;
    auto library = std::make_unique<platform::ModuleLoader>();
    if (!library->LoadSystemLibrary(soname, &error))
        return nullptr;
    CanberraApi api{};
    const auto bind = [&library](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library->Symbol(name));
        return fn != nullptr;
    };
    if (!bind(api.context_create, "ca_context_create") || !bind(api.context_destroy, "ca_context_destroy") ||
        !bind(api.context_play, "ca_context_play") || !bind(api.strerror, "ca_strerror")) {
        error = soname + " lacks a function the sound player uses";
        return nullptr;
    }
    return &loaded->emplace(soname, Loaded{library.release(), api}).first->second.api;
}

} // namespace

CCanberraSoundPlayer::CCanberraSoundPlayer(std::string library) : m_library(std::move(library))
{
}

CCanberraSoundPlayer::~CCanberraSoundPlayer()
{
    if (m_context)
        m_api->context_destroy(m_context);
}

bool CCanberraSoundPlayer::Ready(int32_t& code, std::string& reason)
{
    if (!m_tried) {
        m_tried = true;
        std::string error;
        m_api = LoadCanberra(m_library, error);
        if (!m_api) {
            m_failCode = std::abs(CA_ERROR_NOTAVAILABLE);
            m_failReason = "no sound library: " + error;
        } else if (const int created = m_api->context_create(&m_context); created != CA_SUCCESS) {
            m_context = nullptr;
            m_failCode = std::abs(created);
            m_failReason = m_api->strerror(created);
        }
    }
    if (m_context)
        return true;
    code = m_failCode;
    reason = m_failReason;
    return false;
}

int32_t CCanberraSoundPlayer::Play(const std::string& path, std::string& reason)
{
    int32_t code = 0;
    if (!Ready(code, reason))
        return code;
    const int error = m_api->context_play(m_context, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), nullptr);
    if (error == CA_SUCCESS)
        return 0;
    reason = m_api->strerror(error);
    // The service's codes are negative; the console's player codes are not.
    return std::abs(error);
}
