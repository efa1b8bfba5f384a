/*
 * A click alternates between building a small tree of controls (dialog, bubble, text) and taking
 * it down. openBubble registers and nests the pieces, pushes the dialog and then locks the mouse;
 * closeBubble undoes this and is also reached from sleep, removal and the destructor, so it has to
 * accept repeated calls.
 */
#include "gui/utility/guiBubbleTextCtrl.h"

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

namespace {
void setBubbleField(SimObject* object, const char* name, const char* value)
{
  // Fields are set by name with text values, before the object is registered.
  object->setDataField(StringTable::insert(name), nullptr, value);
}
} // namespace

GuiBubbleTextCtrl::GuiBubbleTextCtrl() = default;

GuiBubbleTextCtrl::~GuiBubbleTextCtrl()
{
  closeBubble();
}

void GuiBubbleTextCtrl::openBubble(const Point2I& at)
{
  GuiCanvas* root = getRoot();
  if (!root)
    return;

  GuiControl* dialog = new GuiControl;
  setBubbleField(dialog, "profile", "GuiModelessDialogProfile");
  setBubbleField(dialog, "horizSizing", "width");
  setBubbleField(dialog, "vertSizing", "height");
  setBubbleField(dialog, "extent", "1 1");
  GuiControl* bubble = new GuiControl;
  setBubbleField(bubble, "profile", "GuiBubblePopupProfile");
  GuiMLTextCtrl* text = new GuiMLTextCtrl;
  setBubbleField(text, "profile", "GuiBubbleTextProfile");
  setBubbleField(text, "position", "2 2");
  setBubbleField(text, "extent", "296 51");
  text->setText(getText());

  // Registration runs from the innermost control outwards. On a failure, pieces already registered
  // go through deleteObject, while the others are plainly deleted.
  if (!text->registerObject())
  {
    delete text;
    delete bubble;
    delete dialog;
    return;
  }
  if (!bubble->registerObject())
  {
    text->deleteObject();
    delete bubble;
    delete dialog;
    return;
  }
  if (!dialog->registerObject())
  {
    text->deleteObject();
    bubble->deleteObject();
    delete dialog;
    return;
  }
  bubble->addObject(text);
  dialog->addObject(bubble);
  // The size leaves a margin of 2 around the text: 2 + 296 + 2 = 300 and 2 + 51 + 2 = 55.
  bubble->resize(at, Point2I(300, 55));

  // Stored before the push, which may delete this control: the destructor's closeBubble then still
  // finds the pieces.
  mCanvas = root;
  mDlg = dialog;
  mPopup = bubble;
  mMLText = text;
  SimObjectPtr<GuiBubbleTextCtrl> self(this);
  root->pushDialog(dialog, 0);
  if (!self)
    return;
  mouseLock();
  mInAction = true;
}

void GuiBubbleTextCtrl::closeBubble()
{
  // The flag alone is not enough, because openBubble sets it last: a close during the push finds
  // it false with the pieces already made.
  if (!mInAction && !mDlg && !mPopup && !mMLText)
    return;
  mInAction = false;
  if (isMouseLocked())
    mouseUnlock();
  SimObjectPtr<GuiControl> dialog(mDlg);
  SimObjectPtr<GuiControl> bubble(mPopup);
  SimObjectPtr<GuiMLTextCtrl> text(mMLText);
  // Cleared before anything is popped or deleted, so a nested call returns at once.
  mDlg = nullptr;
  mPopup = nullptr;
  mMLText = nullptr;
  if (mCanvas && dialog)
    mCanvas->popDialog(dialog);
  mCanvas = nullptr;
  if (text)
    text->deleteObject();
  if (bubble)
    bubble->deleteObject();
  if (dialog)
    dialog->deleteObject();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEvent& event)
{
  if (mInAction)
    closeBubble();
  else
    openBubble(event.mousePoint);
}

void GuiBubbleTextCtrl::onSleep()
{
  closeBubble();
  Parent::onSleep();
}

void GuiBubbleTextCtrl::onRemove()
{
  closeBubble();
  Parent::onRemove();
}
