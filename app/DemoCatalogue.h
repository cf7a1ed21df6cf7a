// The demo catalogue: one entry per page, indexed by the page action's tag
// (which is also the page's sheet index and its section).
#pragma once

#include <array>
#include <string>

// One catalogue entry. BuildActions takes ActionName, Caption, ImageIndex and Hint for the page's
// action. BuildComponents names the page's sheet SheetName. SwitchTo loads FPath + NotesFile +
// ".txt" into the notes memo.
struct TDemoPage {
  const char* ActionName;
  const char* Caption;
  int ImageIndex;
  const char* SheetName;
  const char* NotesFile;  // without ".txt"
  const char* Hint;
};

// Sizes both arrays here. The main window's loops run tags 0 to DemoPageCount - 1 over them, so a
// new page needs an entry in each array.
inline constexpr int DemoPageCount = 14;

// The position in this array is the page's tag. For example, tag 9 is "actDatabase": its sheet is
// "tabDatabase", its notes file is "Reservation.txt" and its frame is TFmeReservations. Entry 0
// has an empty hint, so the Welcome toolbar button shows no hint. The section title can differ
// from the caption: tag 2's caption is "Tabs", but its header and status text read "Page Controls
// / Tab Controls".
inline constexpr std::array<TDemoPage, DemoPageCount> DemoCatalogue{{
    {"actWelcome", "Welcome", 44, "tabWelcome", "MainForm", ""},
    {"actCustomFraming", "Custom Framing", 14, "tabCustomFraming", "CustomFraming",
     "Click here to see a demonstration of Custom Framing."},
    {"actTabs", "Tabs", 0, "tabTabs", "Tabs", "Click here to see the power and flexibility of our tab controls."},
    {"actEdits", "Edits", 30, "tabEdits", "Edits", "Click here to see several examples of custom edit controls."},
    {"actComboBoxes", "Combo Boxes", 38, "tabComboBoxes", "ComboBoxes",
     "This form shows several examples of custom combo boxes."},
    {"actListBoxes", "List Boxes", 34, "tabListBoxes", "ListBoxes",
     "This form shows several examples of custom list boxes."},
    {"actCommonControls", "Common", 36, "tabCommonControls", "CommonControls",
     "Click here to see a demonstration of custom Common Controls (e.g. Tree Views and List Views)."},
    {"actButtons", "Buttons", 32, "tabButtons", "Buttons",
     "This form demonstrates the various buttons, check boxes, and radio buttons in Vexa Components."},
    {"actDisplay", "Display", 2, "tabDisplay", "Display",
     "Click here to see a demonstration of several display components."},
    {"actDatabase", "Database", 18, "tabDatabase", "Reservation",
     "Click here to see a sample database application using Vexa Components."},
    {"actWidgets", "Widgets", 16, "tabWidgets", "Widgets",
     "Click here to see some of the visual widgets included in Vexa Components."},
    {"actShell", "Shell", 40, "tabShell", "Shell", "This form demonstrates the new Shell components."},
    {"actLauncher", "Launcher", 28, "tabLauncher", "Launcher",
     "Click here to see a demonstration of TVxLauncher and TVxURLLabel."},
    {"actSendMessages", "Send Message", 42, "tabSendMessages", "SendMessage",
     "Send messages (via MAPI) by using the TVxSendMessage. Click here for details."},
}};

// The section titles shown by the status pane and the tray hint, by tag.
inline constexpr std::array<const char*, DemoPageCount> SectionTitles{
    "Welcome",         "Custom Framing",     "Page Controls / Tab Controls",
    "Edit Controls",   "Combo Box Controls", "List Box Controls",
    "Common Controls", "Button Controls",    "Display",
    "Data-Aware Controls", "Widgets",        "Shell Controls",
    "Application Launcher Components", "Send Email Messages (MAPI)"};
