function greet() { return "base"; }
package Loud { function greet() { return Parent::greet() @ "!"; } };
activatePackage(Loud);
$g = greet();
deactivatePackage(Loud);
function Animal::speak(%this) { return "..."; }
function Dog::speak(%this) { return Parent::speak(%this) @ "woof"; }
$ns = Dog::speak(0);
