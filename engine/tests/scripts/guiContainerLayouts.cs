// The layout containers saved as a screen file and loaded back: the frame set's offsets and divider settings,
// the control grids' columns and cells, the credits' timings and the drag carrier's flag; and a saved frame set
// lays its children out again when it wakes.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile);
new GuiCanvas(Root);

new GuiControl(Screen) {
   new GuiFrameSetCtrl(SavedFrames) { extent = "200 100"; columns = "0 90"; rows = "0 40"; borderWidth = 6;
      borderColor = "1 2 3 4"; borderEnable = "alwaysOn"; borderMovable = "alwaysOff"; autoBalance = true;
      fudgeFactor = 3;
      new GuiControl(F1); new GuiControl(F2); new GuiControl(F3); new GuiControl(F4);
   };
   new GuiControlArrayControl(SavedGrid) { colCount = 3; colSizes = "10 20 -1"; rowSize = 12; rowSpacing = 1;
      colSpacing = 4; };
   new GuiDynamicCtrlArrayControl(SavedFlow) { colSize = 30; rowSize = 20; rowSpacing = 2; colSpacing = 3; };
   new GuiAutoScrollCtrl(SavedCredits) { startDelay = 1.5; resetDelay = 2.5; childBorder = 4; scrollSpeed = 30;
      tickCallback = true; };
   new GuiDragAndDropControl(SavedCarrier) { deleteOnMouseUp = true; };
};
check("a screen saves", Screen.save("saved/layouts.gui"), 1);
Screen.delete();
exec("saved/layouts.gui");

check("frame set offsets", SavedFrames.columns TAB SavedFrames.rows, "0 90" TAB "0 40");
check("frame set dividers", SavedFrames.borderWidth SPC SavedFrames.borderColor SPC SavedFrames.borderEnable SPC
      SavedFrames.borderMovable SPC SavedFrames.autoBalance SPC SavedFrames.fudgeFactor,
      "6 1 2 3 4 alwaysOn alwaysOff 1 3");
check("control grid", SavedGrid.colCount TAB SavedGrid.colSizes TAB SavedGrid.rowSize SPC SavedGrid.rowSpacing SPC
      SavedGrid.colSpacing, "3" TAB "10 20 -1" TAB "12 1 4");
check("flowing grid", SavedFlow.colSize SPC SavedFlow.rowSize SPC SavedFlow.rowSpacing SPC SavedFlow.colSpacing,
      "30 20 2 3");
check("credits", SavedCredits.startDelay SPC SavedCredits.resetDelay SPC SavedCredits.childBorder SPC
      SavedCredits.scrollSpeed SPC SavedCredits.tickCallback, "1.5 2.5 4 30 1");
check("carrier", SavedCarrier.deleteOnMouseUp, 1);
check("a new carrier keeps itself", (new GuiDragAndDropControl()).deleteOnMouseUp, 0);

// Awake, the loaded frame set puts its four children into its frames.
Root.addGuiControl(Screen);
check("frames after waking", F1.position SPC F1.extent TAB F4.position SPC F4.extent, "0 0 84 34" TAB "90 40 110 60");

finishChecks();
