// The display and plot controls as scripts see them: the graph's samples, scales and types, the filter curve's
// knots, the progress bar's value, the fade and video controls' flags, and every one of them saved as a screen
// file and loaded back.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 12; };
new GuiCanvas(Root);

// ---- graph ------------------------------------------------------------------------------------------------------

new GuiGraphCtrl(Graph) { extent = "200 100"; };
Root.addGuiControl(Graph);
check("a new graph's samples are 0", Graph.getDatum(0, 0) SPC Graph.getDatum(5, 199), "0 0");
Graph.addDatum(0, 10);
check("the newest sample comes first", Graph.getDatum(0, 0) SPC Graph.getDatum(0, 1), "10 0");
for (%i = 0; %i < 200; %i++)
   Graph.addDatum(1, %i + 1);
check("200 samples are kept, the oldest dropped", Graph.getDatum(1, 0) SPC Graph.getDatum(1, 199), "200 1");
Graph.addDatum(1, 201);
check("and again", Graph.getDatum(1, 199), 2);

// Indices outside the samples, and plots that do not exist.
%cases = "0 200 -1" TAB "0 -1 -1" TAB "0 100000 -1" TAB "6 0 -1" TAB "-1 0 -1";
for (%i = 0; %i < getFieldCount(%cases); %i++)
{
   %case = getField(%cases, %i);
   check("getDatum" SPC getWords(%case, 0, 1), Graph.getDatum(getWord(%case, 0), getWord(%case, 1)), getWord(%case, 2));
}
// console: Invalid sample.
// console: Invalid sample.
// console: Invalid sample.
// console: Invalid plotID.
// console: Invalid plotID.

// Values that are no number are not plotted.
Graph.addDatum(2, "nan");
Graph.addDatum(2, "inf");
check("non-finite values are ignored", Graph.getDatum(2, 0), 0);

// matchScale gives every listed plot the largest maximum; a bad id changes nothing.
new GuiGraphCtrl(Scales);
Scales.addDatum(0, 2);
Scales.addDatum(1, 5);
Scales.matchScale(0, 9);
// console: Invalid plotID.
Scales.addDatum(0, 3);
Scales.addDatum(0, 4);
check("a bad id leaves the scales", Scales.getDatum(0, 0), 4);
Scales.matchScale(0, 1);
Scales.delete();

// Graph types by name in any case; an unknown name changes nothing (no message).
%names = "bar BAR Point polyline Filled wiggly";
for (%i = 0; %i < getWordCount(%names); %i++)
   Graph.setGraphType(3, getWord(%names, %i));

// Automatic plots set their variable to 0 at once.
$graphFeed = 7;
Graph.addAutoPlot(4, "$graphFeed", 500);
check("addAutoPlot zeroes its variable", $graphFeed, 0);
Graph.removeAutoPlot(4);
Graph.addAutoPlot(7, "$graphFeed", 500);
// console: Invalid plotID.

// ---- filter curve -----------------------------------------------------------------------------------------------

new GuiFilterCtrl(Filter) { extent = "100 60"; };
check("a new filter is the identity in seven knots", Filter.getValue(),
      "0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ");
check("seven control points", Filter.controlPoints, 7);
Filter.setValue("0 1 0");
check("one string of knots", Filter.getValue() TAB Filter.controlPoints, "0.00000 1.00000 0.00000 " TAB 3);
Filter.setValue(0.25, 0.5, 0.75, 1);
check("one knot per argument", Filter.getValue() TAB Filter.controlPoints, "0.25000 0.50000 0.75000 1.00000 " TAB 4);
Filter.setValue("0.5");
// console: GuiFilterCtrl::setValue - a curve needs at least 2 knots.
check("a single knot is refused", Filter.controlPoints, 4);
Filter.identity();
check("identity keeps the count", Filter.getValue(), "0.00000 0.33333 0.66667 1.00000 ");
// A new count resets the knots to the diagonal when the control wakes.
Filter.controlPoints = 3;
Root.addGuiControl(Filter);
check("a new count is the identity at the next wake", Filter.getValue(), "0.00000 0.50000 1.00000 ");
// Counts outside 2..63 are kept within them.
Filter.controlPoints = 1000000;
Root.remove(Filter);
Root.addGuiControl(Filter);
// console: GuiFilterCtrl: 1000000 knots asked for, 63 kept.
check("at most 63 knots", Filter.controlPoints SPC getWordCount(Filter.getValue()), "63 63");
check("the 63 values fit the result", getWord(Filter.getValue(), 62), "1.00000");
Filter.controlPoints = 0;
Root.remove(Filter);
Root.addGuiControl(Filter);
// console: GuiFilterCtrl: 0 knots asked for, 2 kept.
check("at least 2 knots", Filter.getValue(), "0.00000 1.00000 ");

// ---- progress bar -----------------------------------------------------------------------------------------------

new GuiProgressCtrl(Progress);
%cases = "0.5 0.5" TAB "1.7 1" TAB "-1 0" TAB "abc 0" TAB "0.25 0.25";
for (%i = 0; %i < getFieldCount(%cases); %i++)
{
   %case = getField(%cases, %i);
   Progress.setValue(getWord(%case, 0));
   check("progress setValue " @ getWord(%case, 0), Progress.getValue(), getWord(%case, 1));
}
// A bound variable is followed before each frame.
$loadProgress = 0.75;
Progress.variable = "$loadProgress";
Root.addGuiControl(Progress);
Root.repaint();
check("the bound variable is followed", Progress.getValue(), 0.75);

// ---- image-less flags -------------------------------------------------------------------------------------------

new GuiAviBitmapCtrl(Avi);
check("the movie stand-in is done", Avi.done, 1);
new GuiTheoraCtrl(EmptyVideo);
Root.addGuiControl(EmptyVideo);
check("a video control without a file is not done", EmptyVideo.done, 0);
new GuiTheoraCtrl(MissingVideo) { theoraFile = "nowhere.ogv"; };
Root.addGuiControl(MissingVideo);
// console: GuiTheoraCtrl: could not play the video "nowhere.ogv".
check("a video that cannot be played is done", MissingVideo.done, 1);
MissingVideo.setFile("");
check("an empty name clears done", MissingVideo.done, 0);
MissingVideo.stop();
check("stop sets done", MissingVideo.done, 1);

// ---- saved as a screen file and loaded back ---------------------------------------------------------------------

new GuiControl(Screen) {
   new GuiSeparatorCtrl(SavedSeparator) { Caption = "Options"; Type = "Horizontal"; BorderMargin = 3;
                                          Invisible = true; LeftMargin = 7; };
   new GuiFilterCtrl(SavedFilter);
   new GuiGraphCtrl(SavedGraph) { extent = "80 40"; };
   new GuiProgressCtrl(SavedProgress) { text = "Loading"; };
   new GuiChunkedBitmapCtrl(SavedChunked) { bitmap = "art/backdrop"; useVariable = true; tile = true; };
   new GuiFadeinBitmapCtrl(SavedFade) { fadeinTime = 100; waitTime = 200; fadeoutTime = 300; };
   new GuiTheoraCtrl(SavedVideo) { theoraFile = "intro.ogv"; stopOnSleep = true; backgroundColor = "1 2 3 4"; };
   new GuiAviBitmapCtrl(SavedAvi) { done = false; };
   new GuiVectorFieldCtrl(SavedField) { extent = "30 20"; };
};
SavedFilter.setValue("0.1 0.2 0.9");
check("a screen saves", Screen.save("saved/screen.gui"), 1);
Screen.delete();
exec("saved/screen.gui");
check("separator fields", SavedSeparator.Caption SPC SavedSeparator.Type SPC SavedSeparator.BorderMargin SPC
      SavedSeparator.Invisible SPC SavedSeparator.LeftMargin, "Options Horizontal 3 1 7");
check("a separator starts 12 x 35", (new GuiSeparatorCtrl()).extent, "12 35");
check("filter knots", SavedFilter.getValue() TAB SavedFilter.controlPoints, "0.10000 0.20000 0.90000 " TAB 3);
check("graph", SavedGraph.getClassName() SPC SavedGraph.extent, "GuiGraphCtrl 80 40");
check("progress text", SavedProgress.text, "Loading");
check("chunked fields", SavedChunked.bitmap SPC SavedChunked.useVariable SPC SavedChunked.tile, "art/backdrop 1 1");
check("fade fields", SavedFade.fadeinTime SPC SavedFade.waitTime SPC SavedFade.fadeoutTime, "100 200 300");
check("video fields", SavedVideo.theoraFile SPC SavedVideo.stopOnSleep SPC SavedVideo.backgroundColor,
      "intro.ogv 1 1 2 3 4");
check("movie stand-in", SavedAvi.done, 0);
check("vector field control", SavedField.getClassName() SPC SavedField.extent, "GuiVectorFieldCtrl 30 20");

finishChecks();
