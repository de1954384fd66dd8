// The two modes of the window and its two layouts.

#include "app/form1.h"

namespace kw {

void Form1::ulst()
{
    // "One user only" hides the user list: there is nobody else to show.
    const bool compact = ck2.value() == 1;
    List1.setVisible(!compact);
    btndel.setVisible(!compact);
    Label4.setVisible(!compact);
    Command1.setTop(compact ? 2640 : 3480);
    Command2.setTop(compact ? 2640 : 3480);
    Frame1.setTop(compact ? 1200 : 2040);
    window.setHeight(compact ? 3480 : 4300);
}

void Form1::Option1_Click()
{
    Command1.setCaption("Make .htpasswd file...");
    btndel.setEnabled(false);
    List1.setEnabled(false);
    ck2.setEnabled(false);
    ck2.setValue(1);
    oldflag = "0";
    ulst();
}

void Form1::Option2_Click()
{
    if (oldflag == "1")
        return;
    if (txtold.text().empty()) {
        btn2_Click();
        return;
    }
    Command1.setCaption("Update .htpasswd file...");
    btndel.setEnabled(true);
    List1.setEnabled(true);
    ck2.setEnabled(true);
    ck2.setValue(0);
    // A file may have been made in the other mode meanwhile: list the users of
    // the file that an update or a delete will now act on.
    explore();
    ulst();
}

}  // namespace kw
