// SPDX-License-Identifier: Apache-2.0
// The proof that matters: a password file made through the window is accepted
// by the Apache HTTP Server itself, for the users and passwords typed, and
// nothing else. Runs a private server on the loopback address.

#include "../app/form_fixture.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The test's own environment is passed to the spawned server through posix_spawn.
extern char** environ;

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Both tests skip when this binary is absent; the module folder must match the same installation.
const fs::path kApache = "/usr/sbin/apache2";
const fs::path kModules = "/usr/lib/apache2/modules";

// Standard base64 with '=' padding, for the Basic authorization header. Each byte adds 8 bits and
// a 6-bit character is emitted while 6 or more are pending. For "a" (0x61): 8 - 6 = 2 bits remain
// after 'Y', the tail step shifts in zero bits to give 'Q', and the padding makes "YQ==".
std::string base64(const std::string& in)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = -6;
    for (unsigned char c : in) {
        // value is unsigned and may wrap on long input; only its low bits are ever masked out, so
        // the output stays right.
        value = (value << 8) + c;
        bits += 8;
        for (; bits >= 0; bits -= 6)
            out += table[(value >> bits) & 0x3F];
    }
    if (bits > -6)
        out += table[((value << 8) >> (bits + 8)) & 0x3F];
    while (out.size() % 4)
        out += '=';
    return out;
}

// The socket is never given a port, so the zeroed sin_port asks the kernel for a free one;
// getsockname reads back the port it chose before the socket is closed.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

// One GET on the loopback address; the status code, or 0 when nobody answers.
int httpStatus(int port, const std::string& credentials)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        return 0;
    }
    // HTTP/1.0 makes the server close after one reply, so one short read of the status line is
    // enough.
    const std::string request
        = "GET /index.html HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Basic " + base64(credentials) + "\r\n\r\n";
    (void)!::write(s, request.data(), request.size());
    // At most 63 bytes are read, so the zero-filled buffer always stays terminated for atoi.
    char buffer[64] = {};
    const ssize_t n = ::read(s, buffer, sizeof buffer - 1);
    ::close(s);
    // "HTTP/1.1 200" is 12 characters; a shorter reply cannot carry a status code.
    if (n < 12)
        return 0;
    // "HTTP/1.1 " is 9 characters, so the status code starts at offset 9.
    return std::atoi(buffer + 9);  // "HTTP/1.1 200 ..."
}

// Writes a minimal configuration into the folder, then runs the server as one foreground process
// (-X) on a free loopback port. The destructor stops it.
class ApacheServer {
public:
    // The port is picked before the configuration is written, because the Listen line needs it.
    ApacheServer(const fs::path& folder, const fs::path& passwordFile)
        : port_(freeLoopbackPort())
    {
        fs::create_directories(folder / "www");
        writeFile(folder / "www/index.html", "hello\n");
        std::string conf = "ServerName 127.0.0.1\nListen 127.0.0.1:" + std::to_string(port_) + "\n";
        conf += "PidFile " + (folder / "httpd.pid").string() + "\n";
        conf += "DefaultRuntimeDir " + folder.string() + "\n";
        conf += "ErrorLog " + (folder / "error.log").string() + "\n";
        // Only the modules that Basic authentication against a password file needs are loaded.
        // "auth_basic", for example, becomes "LoadModule auth_basic_module" followed by the path
        // of mod_auth_basic.so under kModules.
        for (const char* module : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic"})
            conf += std::string("LoadModule ") + module + "_module "
                + (kModules / ("mod_" + std::string(module) + ".so")).string() + "\n";
        conf += "DocumentRoot \"" + (folder / "www").string() + "\"\n";
        // With Require valid-user, the page answers 200 only for a user and password found in
        // passwordFile, and 401 otherwise.
        conf += "<Directory \"" + (folder / "www").string()
            + "\">\n"
              "  AuthType Basic\n  AuthName \"keywarden\"\n"
              "  AuthUserFile \""
            + passwordFile.string()
            + "\"\n"
              "  Require valid-user\n</Directory>\n";
        writeFile(folder / "httpd.conf", conf);

        // confPath must outlive the spawn, because argv points into its characters.
        const std::string confPath = (folder / "httpd.conf").string();
        std::vector<char*> argv{const_cast<char*>(kApache.c_str()), const_cast<char*>("-X"), const_cast<char*>("-f"),
            const_cast<char*>(confPath.c_str()), nullptr};
        // If the spawn fails, pid_ stays 0, running() reports false and the wait loop below is
        // skipped.
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        // Bounded wait for the server to listen.
        for (int i = 0; i < 100 && pid_ && httpStatus(port_, "") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // SIGTERM stops the server, and waitpid reaps it so no zombie outlives the test.
    ~ApacheServer()
    {
        if (pid_) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // Basic authentication sends user and password joined by ':' before encoding.
    int status(const std::string& user, const std::string& password) const
    {
        return httpStatus(port_, user + ":" + password);
    }
    bool running() const { return pid_ != 0; }

private:
    int port_;
    pid_t pid_ = 0;
};

class ApacheAccepts : public FormFixture { };

TEST_F(ApacheAccepts, UsersMadeThroughTheWindowLogIn)
{
    if (!fs::exists(kApache))
        GTEST_SKIP() << "the Apache HTTP Server (Debian apache2-bin) is not installed";
    const fs::path site = root / "site";
    fs::create_directories(site);
    start();

    // After this call alice's file exists, and openFile makes it the file the form edits next.
    makeInFolder(site, "alice", "Alice-pw1");  // MD5, a new file
    openFile(site / ".htpasswd");
    form->sha.setValue(true);
    form->txt1.setText("bob");
    form->txt2.setText("S3cret!#");
    form->Command1.click();  // SHA, added to the file
    // gtest builds the streamed message only on failure, so front() is reached only when messages
    // is non-empty.
    ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;

    // The server starts only after both users are written to the file.
    ApacheServer server(root / "apache", site / ".htpasswd");
    ASSERT_TRUE(server.running());
    EXPECT_EQ(server.status("alice", "Alice-pw1"), 200);
    EXPECT_EQ(server.status("bob", "S3cret!#"), 200);
    // A wrong password and an unknown user are both refused with 401.
    EXPECT_EQ(server.status("alice", "wrong"), 401);
    EXPECT_EQ(server.status("carol", "Alice-pw1"), 401);

    // Deleted through the window: refused from then on.
    form->List1.setListIndex(0);
    form->btndel.click();
    // The server is not restarted after the deletion, so this relies on it reading the password
    // file at each request.
    EXPECT_EQ(server.status("alice", "Alice-pw1"), 401);
    EXPECT_EQ(server.status("bob", "S3cret!#"), 200);
}

TEST_F(ApacheAccepts, BcryptUsersMadeUpdatedAndCheckedThroughTheWindowLogIn)
{
    if (!fs::exists(kApache))
        GTEST_SKIP() << "the Apache HTTP Server (Debian apache2-bin) is not installed";
    // Here the fixture provides the site folder and file that the first test built by hand.
    startWithSite();
    form->bcrypt.setValue(true);
    makeInFolder(site(), "alice", "Alice-pw1");  // bcrypt, a new file
    openFile(siteFile());
    form->txtcost.setText("12");
    submit("bob", "B0b-pw1");     // bcrypt at cost 12, added
    form->List1.setListIndex(0);  // alice: her remembered password and her cost come back
    ASSERT_EQ(form->txt2.text(), "Alice-pw1");
    // Selecting alice loads her remembered password and the cost read from her hash, 5, over the
    // 12 typed for bob.
    EXPECT_EQ(form->txtcost.text(), "5");
    submit("alice", "Alice-pw2");  // updated, still bcrypt at the tool's default cost
    ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    // A bcrypt hash starts with "$2y$" and a two-digit cost, so cost 5 shows as "$2y$05$" and cost
    // 12 as "$2y$12$".
    EXPECT_TRUE(hashIn(siteFile(), "alice").starts_with("$2y$05$")) << hashIn(siteFile(), "alice");
    EXPECT_TRUE(hashIn(siteFile(), "bob").starts_with("$2y$12$")) << hashIn(siteFile(), "bob");

    ApacheServer server(root / "apache", siteFile());
    ASSERT_TRUE(server.running());
    EXPECT_EQ(server.status("alice", "Alice-pw2"), 200);
    EXPECT_EQ(server.status("alice", "Alice-pw1"), 401);
    EXPECT_EQ(server.status("bob", "B0b-pw1"), 200);
    EXPECT_EQ(server.status("bob", "B0b-pw2"), 401);

    // The window's check agrees with the server.
    form->btncheck.click();
    // The form still holds alice and Alice-pw2 from the last submit, so the check agrees with the
    // 200 the server gave that pair.
    EXPECT_EQ(form->status.outcome(), "check: alice's password is right");
    form->txt2.setText("Alice-pw1");
    form->btncheck.click();
    EXPECT_EQ(form->status.outcome(), "check: alice's password is wrong");
}

}  // namespace
}  // namespace kw::test
