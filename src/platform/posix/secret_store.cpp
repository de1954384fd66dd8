// SPDX-License-Identifier: Apache-2.0
// The account's secret on Linux: one item of the Secret Service (the keyring
// of gnome-keyring or KWallet), reached through libsecret, for each data folder.

#include "common/secret_text.h"
#include "common/text.h"
#include "platform/system.h"

#include <libsecret/secret.h>
#include <sys/random.h>

#include <cstdlib>

namespace kw::sys {

namespace {

// A session bus or a keyring that does not answer must not hold up the start.
constexpr gint kBusTimeoutMs = 3000;
constexpr char kSecretsService[] = "org.freedesktop.secrets";

const SecretSchema& keysSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.keywarden.ProtectionKeys";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "folder";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return schema;
}

// Whether a session bus is there to ask: without one GIO would try to launch
// a bus of its own.
bool sessionBusNamed()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// Whether the Secret Service runs, asked within the short time limit. One
// that is not running is not started: a desktop session starts its keyring at
// login, and a keyring started here would be locked or ask for a new password.
bool secretServiceAnswers()
{
    if (!sessionBusNamed())
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kSecretsService), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    gboolean running = FALSE;
    g_variant_get(reply, "(b)", &running);
    g_variant_unref(reply);
    return running != FALSE;
}

std::optional<std::string> randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

// The secret stored for `folder`: nothing with `failed` set when the store
// could not be asked; nothing alone when it holds none.
std::optional<std::string> lookUp(const std::string& folder, bool& failed)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(
        &keysSchema(), nullptr, &error, "folder", folder.c_str(), static_cast<const char*>(nullptr));
    failed = error != nullptr;
    g_clear_error(&error);
    if (!found)
        return std::nullopt;
    std::optional<std::string> secret = fromHex(found);
    secret_password_free(found);  // wipes it
    failed = !secret;
    return secret;
}

bool store(const std::string& folder, const std::string& secret)
{
    std::string hex = toHex(secret);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&keysSchema(), SECRET_COLLECTION_DEFAULT,
        ("Keywarden: keys of remembered passwords (" + folder + ")").c_str(), hex.c_str(), nullptr, &error, "folder",
        folder.c_str(), static_cast<const char*>(nullptr));
    g_clear_error(&error);
    wipeBytes(hex);
    return stored != FALSE;
}

}  // namespace

std::optional<std::string> accountSecret(const std::filesystem::path& dataFolder, std::size_t bytes)
{
    if (!secretServiceAnswers())
        return std::nullopt;
    const std::string folder = fromPath(dataFolder);
    bool failed = false;
    if (std::optional<std::string> secret = lookUp(folder, failed))
        return secret->size() == bytes ? secret : std::nullopt;
    // A store that could not be asked may hold the secret still: a new one
    // would take its place, and every password remembered under it would be lost.
    if (failed)
        return std::nullopt;
    std::optional<std::string> secret = randomBytes(bytes);
    if (!secret || !store(folder, *secret))
        return std::nullopt;
    return secret;
}

}  // namespace kw::sys
