// Scene objects of every class deleted by their own "onAdd" or "onAddToScene" callback: directly, by clearing
// their scene with deletion or by deleting the scene. The creation gives 0 and nothing of the object is used.
exec("harness/check.cs");

function SelfOnAdd::onAdd(%this) { %this.delete(); }
function SelfOnScene::onAddToScene(%this, %scene) { %this.delete(); }
function ClearOnScene::onAddToScene(%this, %scene) { %scene.clearScene(true); }
function SceneOnScene::onAddToScene(%this, %scene) { %scene.delete(); }

%classes = "vsxSceneObject vsxStaticSprite vsxAnimatedSprite vsxScroller vsxParticleEffect vsxTileLayer" SPC
           "vsxShapeVector vsxTextObject vsxTrigger vsxPath";
%ways = "SelfOnAdd SelfOnScene ClearOnScene SceneOnScene";
for (%c = 0; %c < getWordCount(%classes); %c++)
{
   %class = getWord(%classes, %c);
   for (%w = 0; %w < getWordCount(%ways); %w++)
   {
      %way = getWord(%ways, %w);
      %scene = new vsxSceneGraph();
      %sceneId = %scene.getId();
      eval("$made = new " @ %class @ "() { scenegraph = " @ %sceneId @ "; class = " @ %way @ "; };");
      check(%class SPC %way @ ": the creation gives 0", $made, 0);
      check(%class SPC %way @ ": the scene goes on unless deleted", isObject(%sceneId), %way !$= "SceneOnScene");
      if (isObject(%sceneId))
         %scene.delete();
   }
}

// without any scene
%x = new vsxStaticSprite() { class = SelfOnAdd; };
check("no scene", %x, 0);
// a scene window deleting itself in its onAdd
function WindowSelf::onAdd(%this) { %this.delete(); }
%w = new vsxSceneWindow() { class = WindowSelf; };
check("scene window", %w, 0);
finishChecks();
