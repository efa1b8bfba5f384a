// Tab books as scripts see them: pages added by script, selection by index and by caption with the "onTabSelected"
// callback, controls other than pages added to a book, a caption change re-laying the tabs, pages removed, and a
// book written to a screen file and read back.
exec("harness/check.cs");
$prefs = ".userdata/Corvanta/Vorantforge/";

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Arial"; fontSize = 12; };
new GuiCanvas(Root);
new GuiControl(Screen) { extent = "640 480"; };
Root.addGuiControl(Screen);

$selected = "";
function Book::onTabSelected(%this, %text) { $selected = $selected @ "[" @ %text @ "]"; }

new GuiTabBookCtrl(Book) { extent = "400 300"; };
Screen.addGuiControl(Book);
check("book defaults", Book.TabPosition SPC Book.TabHeight SPC Book.TabMargin SPC Book.MinTabWidth,
      "Top 24 7 64");

// A control added while there is no page goes to the book's parent, with warnings.
new GuiButtonCtrl(Early);
Book.addGuiControl(Early);
check("no page yet: the control goes to the book's parent", Early.getParent(), Screen.getId());

Book.addPage();
check("addPage adds a page and selects it", Book.getCount() SPC $selected, "1 [TabPage]");
%first = Book.getObject(0);
check("the page's class, name and profile", %first.getClassName() SPC %first.getName() SPC %first.profile,
      "GuiTabPageCtrl TabBookPage" @ Book.getId() @ "_" @ %first.getId() SPC "GuiDefaultProfile");
check("a page is 100 x 200 by default, resized to the page area",
      %first.getExtent(), "400 276");

new GuiTabPageCtrl(Maps) { text = "Maps"; };
new GuiTabPageCtrl(Notes) { text = "Notes"; };
new GuiTabPageCtrl(MoreNotes) { text = "NOTES"; };
Book.addGuiControl(Maps);
Book.addGuiControl(Notes);
Book.addGuiControl(MoreNotes);
$selected = "";
Book.selectPage(1);
check("selectPage by index", $selected SPC Maps.isVisible() SPC Notes.isVisible(), "[Maps] 1 0");
$selected = "";
Book.selectPage(4);
Book.selectPage(-1);
check("an index out of range selects nothing", $selected SPC Maps.isVisible(), " 1");
Book.selectPageName("notes");
check("a caption two pages share shows both, with two callbacks",
      $selected SPC Maps.isVisible() SPC Notes.isVisible() SPC MoreNotes.isVisible(), "[Notes][NOTES] 0 1 1");

// A control other than a page goes into the page shown.
Book.selectPage(1);
new GuiButtonCtrl(Stray);
Book.addGuiControl(Stray);
check("a button added to the book lands in the active page", Stray.getParent(), Maps.getId());
check("and the book holds only pages", Book.getCount(), 4);

// Removing pages.
MoreNotes.delete();
check("a deleted page leaves the book", Book.getCount(), 3);
Maps.delete();
$selected = "";
Book.selectPage(0);
check("the pages left are selected by their new places", $selected, "[TabPage]");

// ---- saved and loaded like a screen file ---------------------------------------------------------------------------

new GuiControl(SavedScreen) {
   new GuiTabBookCtrl(SavedBook) {
      TabPosition = "Left"; TabHeight = 30; TabMargin = 4; MinTabWidth = 80;
      new GuiTabPageCtrl(SavedPage) { text = "Inventory";
         new GuiButtonCtrl(SavedInside) { text = "Use"; };
      };
   };
   new GuiPaneControl(SavedPane) { caption = "Details"; collapsable = false; barBehindText = false; };
   new GuiWindowCtrl(SavedWindow) { text = "Map"; canClose = false; minSize = "70 80"; closeCommand = "done();";
      resizeWidth = false; };
};
check("written", SavedScreen.save("containers.gui"), 1);
SavedScreen.delete();
check("read back", exec($prefs @ "containers.gui"), 1);
check("book fields", SavedBook.TabPosition SPC SavedBook.TabHeight SPC SavedBook.TabMargin SPC SavedBook.MinTabWidth,
      "Left 30 4 80");
check("page and its child", SavedPage.getParent() SPC SavedPage.getValue() SPC SavedInside.getParent(),
      SavedBook.getId() SPC "Inventory" SPC SavedPage.getId());
check("pane fields", SavedPane.caption SPC SavedPane.collapsable SPC SavedPane.barBehindText, "Details 0 0");
check("window fields", SavedWindow.getValue() SPC SavedWindow.canClose SPC SavedWindow.minSize SPC
      SavedWindow.closeCommand SPC SavedWindow.resizeWidth SPC SavedWindow.canMove, "Map 0 70 80 done(); 0 1");

finishChecks();
