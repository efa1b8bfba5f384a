// Many link points on one object: each new one takes the smallest free id without scanning the list once per
// candidate id, so 9000 of them are added at once (they once took minutes).
exec("harness/check.cs");
new vsxSceneGraph(G);
%a = new vsxStaticSprite() { scenegraph = G; size = "10 10"; };
%ids = "";
for (%i = 0; %i < 9000; %i++)
{
   %id = %a.addLinkPoint(%i / 9000, -%i / 9000);
   if (%i < 2 || %i == 8999)
      %ids = %ids SPC %id;
}
check("added", %a.getLinkCount(), 9000);
check("ids from 1 in order", trim(%ids), "1 2 9000");
// a freed id is the smallest free one again
%a.removeLinkPoint(17);
%a.removeLinkPoint(5);
check("the smallest free id", %a.addLinkPoint(0.5, 0.5), 5);
check("then the next", %a.addLinkPoint(0.25, 0.5), 17);
check("then past the end", %a.addLinkPoint(0.75, 0.5), 9001);
check("the same offset shares its link point", %a.addLinkPoint(0.5, 0.5), 5);
// the new link point has its world position at once
%a.setPosition("100 50");
%p = %a.addLinkPoint(1, 1);
check("placed at once", %a.getLinkPoint(%p), "105.000000 55.000000");
finishChecks();
