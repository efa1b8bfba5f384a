// Text objects from scripts: font sizes and their refusals, the fields, UTF-8 text, the quad fitted to the text,
// word wrap, the refused line heights and aspect ratios, copies, and the warning of a binary scene that cannot keep
// the text.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
%t = new vsxTextObject();

// ---- font sizes ---------------------------------------------------------------------------------------------------
// console: vsxTextObject::addFontSize - Unable to create font at size 12. The font name hasn't been set yet.
check("a size before the face", %t.addFontSize(12), 0);
%t.font = "DejaVu Sans";
check("the face", %t.font, "DejaVu Sans");
check("sizes", %t.addFontSize(24) SPC %t.addFontSize(12), "1 1");
// console: vsxTextObject::addFontSize - Unable to create font at size 24. The font size already exists.
check("a size twice", %t.addFontSize(24), 0);
// console: vsxTextObject::addFontSize - Unable to create font at size 0. Sizes must be 1 to 256.
check("size 0", %t.addFontSize(0), 0);
// console: vsxTextObject::addFontSize - Unable to create font at size 5000. Sizes must be 1 to 256.
check("a huge size", %t.addFontSize(5000), 0);
check("addAutoFontSize", %t.addAutoFontSize(768, 75, 3), 1);
check("the sizes in order", %t.fontSizes, "24 12 30");
// console: vsxTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight
check("a camera height of 0", %t.addAutoFontSize(768, 0, 3), 0);
%t.removeFontSize(24);
check("the last size takes the place of one removed", %t.fontSizes, "30 12");
// console: vsxTextObject::removeFontSize - Unable to remove font size 99. This size doesn't exist.
%t.removeFontSize(99);
%t.fontSizes = "16 32";
check("the fontSizes field replaces them", %t.fontSizes, "16 32");
%t.removeAllFontSizes();
check("removeAllFontSizes", %t.fontSizes, "");

// ---- fields ---------------------------------------------------------------------------------------------------------
check("defaults", %t.lineHeight SPC %t.aspectRatio SPC %t.textAlign SPC %t.wordWrap SPC %t.autoSize SPC
      %t.hideOverflow, "12 1 Left 0 1 1");
%t.textAlign = "center";
check("an alignment in any case", %t.textAlign, "Center");
%t.textAlign = "sideways";
check("an unknown alignment changes nothing", %t.textAlign, "Center");
%t.textAlign = "Left";
// console: vsxTextObject::setLineHeight() - Line height must be greater than zero! (0)
%t.lineHeight = 0;
// console: vsxTextObject::setLineHeight() - Line height must be greater than zero! (-2)
%t.lineHeight = -2;
// console: vsxTextObject::setAspectRatio() - Aspect ratio must be greater than zero! (0)
%t.aspectRatio = 0;
check("refused line height and aspect ratio", %t.lineHeight SPC %t.aspectRatio, "12 1");
%t.textColor = "1 0 0";
check("textColor is the blend colour", %t.getBlendColor(), "1.000000 0.000000 0.000000 1.000000");
%t.bilinearFilter = "TRUE";
%t.snapToInteger = 1;
%t.noUnicode = true;
check("flags", %t.bilinearFilter SPC %t.snapToInteger SPC %t.noUnicode, "1 1 1");

// ---- text -------------------------------------------------------------------------------------------------------------
%t.text = "h\xc3\xa9llo \xe2\x82\xac";
check("UTF-8 text reads back as it was written", %t.text, "h\xc3\xa9llo \xe2\x82\xac");
%t.text = "";
check("empty text", %t.text, "");

// ---- the quad fits the text ----------------------------------------------------------------------------------------------
%t.fontSizes = "24";
%t.lineHeight = 3;
%t.setPosition(0, 0);
%t.text = "ab";
%one = %t.getSize();
%corner0 = getWord(%t.getPosition(), 0) - getWord(%one, 0) / 2 SPC getWord(%t.getPosition(), 1) - getWord(%one, 1) / 2;
%t.text = "abab";
%two = %t.getSize();
check("the height is one line", getWord(%one, 1) == 3, 1);
check("twice the text is twice as wide", getWord(%two, 0) / getWord(%one, 0), 2);
%t.text = "ab\nabab";
check("two lines: the wider line, two line heights", %t.getSize(), getWord(%two, 0) SPC "6.000000");
%t.lineSpacing = 1;
%t.text = "ab\nabab";
check("line spacing adds to every line", getWord(%t.getSize(), 1) == 8, 1);
%t.lineSpacing = 0;
// Left alignment keeps the top-left corner while the quad grows and shrinks.
%corner = getWord(%t.getPosition(), 0) - getWord(%t.getSize(), 0) / 2 SPC
          getWord(%t.getPosition(), 1) - getWord(%t.getSize(), 1) / 2;
checkNear("the top-left corner stays", %corner, %corner0, 0.0001);

// Word wrap keeps the quad's size and turns fitting off; turning it off fits the quad again.
%t.wordWrap = true;
check("word wrap turns auto size off", %t.autoSize, 0);
%t.setSize(40, 20);
%t.text = "a long line of words that will wrap";
check("a wrapped text keeps the quad", %t.getSize(), "40.000000 20.000000");
%t.wordWrap = false;
check("without wrap the quad fits again", %t.autoSize SPC (getWord(%t.getSize(), 1) != 20), "1 1");

// ---- copies and files ----------------------------------------------------------------------------------------------------
%t.text = "copied";
%c = %t.cloneWithBehaviors();
check("a copy keeps text, face and sizes", %c.text SPC %c.font SPC %c.fontSizes, "copied DejaVu Sans 24");

new vsxSceneGraph(Texts);
vsxBeginScene(Texts);
%kept = new vsxTextObject() { font = "DejaVu Sans"; fontSizes = "24"; text = "gone"; };
// console: vsxTextObject::saveStream() - Text objects keep only their scene-object part in binary streams; their text and font settings are not saved.
check("saveScene", Texts.saveScene("files/texts.scene"), 1);
new vsxSceneGraph(Loaded);
check("loadScene", Loaded.loadScene("files/texts.scene"), 1);
%back = getWord(sceneObjectsOfClass(Loaded, "vsxTextObject"), 0);
check("the text object comes back without its text", %back.getClassName() SPC %back.text, "vsxTextObject ");
check("but with its place", %back.getPosition(), %kept.getPosition());

finishChecks();
