// SPDX-License-Identifier: Apache-2.0
// The "?" button: Apache's page on htpasswd (its address in a message when no
// browser takes it), then the focus back on the hash method.

#include "app/form1.h"

namespace kw {

namespace {

// Apache's page on the htpasswd program, where the hash methods are explained.
constexpr const char* kHtpasswdDocumentation = "http://httpd.apache.org/docs/2.0/programs/htpasswd.html";

}  // namespace

void Form1::btnnfo_Click()
{
    // Without a browser the address is shown, so that it can be typed elsewhere.
    if (!platform_.openWebPage(kHtpasswdDocumentation))
        message(std::string("No web browser could be started. The page on htpasswd is:\r\n") + kHtpasswdDocumentation,
            MsgIcon::Information, MsgButtons::Ok, 1, "Help on password files");
    platform_.doEvents();
    if (md5.value())
        setFocus(md5);
    if (sha.value())
        setFocus(sha);
    if (bcrypt.value())
        setFocus(bcrypt);
}

}  // namespace kw
