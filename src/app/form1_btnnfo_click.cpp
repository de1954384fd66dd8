// SPDX-License-Identifier: Apache-2.0
// The "?" button: Apache's page on htpasswd, then the focus back on the hash method.

#include "app/form1.h"

namespace kw {

namespace {

// Apache's page on the htpasswd program, where the hash methods are explained.
constexpr const char* kHtpasswdDocumentation = "http://httpd.apache.org/docs/2.0/programs/htpasswd.html";

}  // namespace

void Form1::btnnfo_Click()
{
    platform_.openWebPage(kHtpasswdDocumentation);
    platform_.doEvents();
    if (md5.value())
        setFocus(md5);
    if (sha.value())
        setFocus(sha);
}

}  // namespace kw
