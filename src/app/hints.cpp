// SPDX-License-Identifier: Apache-2.0
#include "app/hints.h"

namespace kw {

namespace {

// Each button that changes or opens a file names it, and so does the list of its users.
std::string pathHintFor(const Form1& form, const Control& control)
{
    // Command1 and List1 follow targetFile, so the hint tracks the mode: the new file's path under
    // Option1, txtold's path under Option2, empty with neither.
    if (&control == &form.Command1 || &control == &form.List1)
        return form.targetFile();
    if (&control == &form.btndel || &control == &form.btn2)
        return form.txtold.text();
    // With no folder chosen, txtnew is empty and btn1 gets no path, rather than the data-folder
    // fallback that newFileTarget would give.
    if (&control == &form.btn1)
        return form.txtnew.text().empty() ? std::string() : form.newFileTarget();
    return {};
}

}  // namespace

std::string hintFor(const Form1& form, const Control& control)
{
    // A non-empty path wins; an empty one, such as btndel with no file open, falls through to the
    // fixed texts below, none of which match these controls, so the hint ends up empty.
    if (std::string path = pathHintFor(form, control); !path.empty())
        return path;
    if (&control == &form.md5)
        return "MD5: Apache's salted MD5 ($apr1$)";
    if (&control == &form.sha)
        return "SHA: one unsalted SHA-1, the weakest method";
    if (&control == &form.bcrypt)
        return "bcrypt: salted and slow to guess, the strongest method ($2y$)";
    if (&control == &form.btncheck) {
        // targetFile is empty when neither option is selected, hence the generic wording.
        const std::string file = form.targetFile();
        return "Checks the password against " + (file.empty() ? std::string("the open password file") : file)
            + " (nothing is changed)";
    }
    if (&control == &form.txtcost)
        return "bcrypt cost, 4 to 17 (empty: htpasswd's own, 5). Each step up doubles the time the server "
               "spends checking the password at every login: milliseconds at 5, a tenth of a second at 10, "
               "half a second at 12";
    if (&control == &form.status)
        return "The password file in use and what the last action did";
    return {};
}

// The names depend only on which control is asked about, not on the form's state.
std::string accessibleNameFor(const Form1& form, const Control& control)
{
    if (&control == &form.btn1)
        return "Folder of a new password file";
    if (&control == &form.btn2)
        return "Open a password file";
    if (&control == &form.btnnfo)
        return "Help on password files";
    if (&control == &form.txtcost)
        return "bcrypt cost";
    return {};
}

}  // namespace kw
