// SPDX-License-Identifier: Apache-2.0
#include "app/controls.h"

#include "common/secret_text.h"

#include <algorithm>
#include <stdexcept>

namespace kw {

Control::Control(
    std::string name, ControlKind kind, Control* container, std::string caption, Twips geometry, int tabIndex)
    : name_(std::move(name)),
      kind_(kind),
      container_(container),
      caption_(std::move(caption)),
      geometry_(geometry),
      tabIndex_(tabIndex)
{
}

// Every setter below returns early when the value is unchanged, so listeners are notified only of
// real changes.
void Control::changed()
{
    listeners_.notify(*this);
}

void Control::setCaption(std::string caption)
{
    if (caption_ == caption)
        return;
    caption_ = std::move(caption);
    changed();
}

void Control::setTop(int top)
{
    if (geometry_.top == top)
        return;
    geometry_.top = top;
    changed();
}

void Control::setHeight(int height)
{
    if (geometry_.height == height)
        return;
    geometry_.height = height;
    changed();
}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    changed();
}

void Control::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    changed();
}

void Control::setFont(Font font)
{
    if (font_ == font)
        return;
    font_ = std::move(font);
    changed();
}

// --- TextBox ------------------------------------------------------------------

TextBox::TextBox(std::string name, Control* container, Twips geometry, int tabIndex, bool multiLine)
    : Control(std::move(name), ControlKind::TextBox, container, {}, geometry, tabIndex),
      multiLine_(multiLine)
{
}

void TextBox::setText(std::string text)
{
    if (this->text() == text)
        return;
    // Dropping the shared text makes text() answer from text_ again.
    shared_.reset();
    // The text it held may be a password: it leaves no copy behind in freed memory.
    wipeBytes(text_);
    text_ = std::move(text);
    // Any new text puts the caret back at 0.
    selStart_ = 0;
    changed();
    // onChange runs after the listeners have been notified.
    if (onChange)
        onChange();
}

void TextBox::shareText(std::shared_ptr<const std::string> text)
{
    // A null pointer falls back to setText with empty text, which clears both stores.
    if (!text)
        return setText({});
    if (shared_ == text)
        return;
    // The comparison must come before shared_ is replaced, because text() answers from shared_
    // once it is set.
    const bool same = this->text() == *text;
    shared_ = std::move(text);
    wipeBytes(text_);
    text_.clear();
    // When the shared text equals the old text, the storage moves to the shared string without
    // notifying anyone.
    if (same)
        return;
    selStart_ = 0;
    changed();
    if (onChange)
        onChange();
}

void TextBox::userEdit(std::string text, int caret)
{
    // Identical text only moves the caret, and setSelStart notifies only if the caret actually
    // moved.
    if (this->text() == text) {
        setSelStart(caret);
        return;
    }
    shared_.reset();
    text_ = std::move(text);
    // The caret is clamped to the text, e.g. caret 10 on "abc" becomes 3.
    selStart_ = std::clamp(caret, 0, static_cast<int>(text_.size()));
    changed();
    if (onChange)
        onChange();
}

void TextBox::setSelStart(int position)
{
    position = std::clamp(position, 0, static_cast<int>(text().size()));
    if (selStart_ == position)
        return;
    selStart_ = position;
    changed();
}

// --- ListBox ------------------------------------------------------------------

ListBox::ListBox(std::string name, Control* container, Twips geometry, int tabIndex)
    : Control(std::move(name), ControlKind::ListBox, container, {}, geometry, tabIndex)
{
}

std::vector<std::string> ListBox::items() const
{
    // When a record table is set, the items are copied out of the chosen column, one string per
    // row.
    if (!records_)
        return items_;
    std::vector<std::string> items;
    items.reserve(records_->size());
    for (int i = 0; i < listCount(); ++i)
        items.emplace_back(itemView(i));
    return items;
}

int ListBox::listCount() const
{
    return static_cast<int>(records_ ? records_->size() : items_.size());
}

std::string_view ListBox::itemView(int index) const
{
    // Unlike selectedText, an index out of range throws instead of answering empty.
    if (index < 0 || index >= listCount())
        throw std::out_of_range("list index " + std::to_string(index));
    const auto i = static_cast<size_t>(index);
    if (!records_)
        return items_[i];
    return column_ == RecordColumn::Users ? records_->user(i) : records_->hash(i);
}

std::string ListBox::selectedText() const
{
    // Covers both -1 (no selection) and an index beyond the current count, answering an empty
    // string.
    if (listIndex_ < 0 || listIndex_ >= listCount())
        return {};
    return item(listIndex_);
}

int ListBox::findExact(std::string_view text) const
{
    const int count = listCount();
    // A linear scan that returns the first exact match, or -1 if there is none.
    for (int i = 0; i < count; ++i)
        if (itemView(i) == text)
            return i;
    return -1;
}

void ListBox::itemsChanged()
{
    // itemsRevision_ counts changes to the items only; selection changes call changed() without
    // bumping it.
    ++itemsRevision_;
    changed();
}

void ListBox::addItem(std::string item)
{
    // Adding to a table-backed list first copies every row into items_ and drops the table, so the
    // list owns its strings from then on.
    if (records_) {
        items_ = items();
        records_.reset();
    }
    items_.push_back(std::move(item));
    itemsChanged();
}

void ListBox::setItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    records_.reset();
    // The selection is reset directly, so onClick does not fire.
    listIndex_ = -1;
    itemsChanged();
}

void ListBox::setRecords(std::shared_ptr<const RecordTable> records, RecordColumn column)
{
    items_.clear();
    records_ = std::move(records);
    column_ = column;
    listIndex_ = -1;
    itemsChanged();
}

void ListBox::clear()
{
    // Already empty with no selection: nothing to notify.
    if (items_.empty() && !records_ && listIndex_ == -1)
        return;
    items_.clear();
    // Lets go of a shared table at once: the reader reuses its storage.
    records_.reset();
    listIndex_ = -1;
    itemsChanged();
}

void ListBox::setListIndex(int index)
{
    // Any invalid index means no selection, e.g. 5 on a three-item list becomes -1.
    if (index < -1 || index >= listCount())
        index = -1;
    if (listIndex_ == index)
        return;
    listIndex_ = index;
    changed();
    // onClick fires only for a real change of index, and after the listeners have been notified.
    if (onClick)
        onClick();
}

// --- CheckBox -----------------------------------------------------------------

CheckBox::CheckBox(std::string name, Control* container, std::string caption, Twips geometry, int tabIndex)
    : Control(std::move(name), ControlKind::CheckBox, container, std::move(caption), geometry, tabIndex)
{
}

void CheckBox::setValue(int value)
{
    if (value_ == value)
        return;
    value_ = value;
    changed();
}

// --- OptionButton -------------------------------------------------------------

OptionButton::OptionButton(std::string name, Control* container, std::string caption, Twips geometry, int tabIndex)
    : Control(std::move(name), ControlKind::OptionButton, container, std::move(caption), geometry, tabIndex)
{
}

void OptionButton::setValue(bool selected)
{
    if (value_ == selected)
        return;
    value_ = selected;
    // Selecting one button clears every other selected button in its group and notifies each of
    // them; deselecting leaves the others untouched.
    if (selected)
        for (OptionButton* other : group_)
            if (other != this && other->value_) {
                other->value_ = false;
                other->changed();
            }
    changed();
    if (selected && onClick)
        onClick();
}

// --- CommandButton ------------------------------------------------------------

CommandButton::CommandButton(std::string name, Control* container, std::string caption, Twips geometry, int tabIndex)
    : Control(std::move(name), ControlKind::CommandButton, container, std::move(caption), geometry, tabIndex)
{
}

void CommandButton::click()
{
    // A disabled or hidden button ignores clicks.
    if (enabled() && visible() && onClick)
        onClick();
}

// --- StatusLine ---------------------------------------------------------------

StatusLine::StatusLine(std::string name, Control* container, Twips geometry, int tabIndex)
    : Control(std::move(name), ControlKind::StatusBar, container, {}, geometry, tabIndex)
{
}

void StatusLine::setFileRow(StatusRow row)
{
    if (fileRow_ == row)
        return;
    fileRow_ = std::move(row);
    changed();
}

void StatusLine::setOutcomeRow(StatusRow row)
{
    // One line: a message's line breaks become blanks.
    for (std::string* text : {&row.before, &row.after})
        for (size_t at = text->find_first_of("\r\n"); at != std::string::npos; at = text->find_first_of("\r\n", at))
            text->replace(at, (*text)[at] == '\r' && at + 1 < text->size() && (*text)[at + 1] == '\n' ? 2 : 1, " ");
    outcomeRow_ = std::move(row);
    // The serial grows even when the row is unchanged, so repeating the same message still counts
    // as a new outcome.
    ++outcomeSerial_;
    changed();
}

}  // namespace kw
