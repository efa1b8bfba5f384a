// The scene system's bit-mask, minimum/maximum and 2D vector functions, as scripts call them.
exec("harness/check.cs");

check("bit 31 as unsigned text", bit(31), "2147483648");
check("bit wraps at 32", bit(33), "2");
check("bit 0", bit(0), "1");
check("bitInverse 0", bitInverse(0), "4294967294");
check("addBitToMask gives a signed int", addBitToMask(0, 31), "-2147483648");
check("addBitToMask", addBitToMask(5, 1), "7");
check("removeBitFromMask", removeBitFromMask(7, 1), "5");
check("removeBitFromMask wraps", removeBitFromMask(7, 33), "5");
check("bits of a list", bits("0 3 5"), "41");
// console: bits() - Invalid number of parameters!
check("bits of nothing", bits(""), "0");

check("vsxGetMin", vsxGetMin(3, -2), "-2");
check("vsxGetMax", vsxGetMax(3, -2), "3");
check("getVSXVersion is text", getVSXVersion() !$= "", "1");
vsxAssert(false, "does nothing");
vsxAssertISV(true, "never fires");

check("vsxVectorAdd", vsxVectorAdd("1 2", "3 4"), "4.000000 6.000000");
check("vsxVectorAdd with tabs and newlines", vsxVectorAdd("1\t2", "3\n4"), "4.000000 6.000000");
check("vsxVectorSub", vsxVectorSub("1 2", "3 5"), "-2.000000 -3.000000");
check("vsxVectorMult", vsxVectorMult("2 3", "4 -1"), "8.000000 -3.000000");
check("vsxVectorScale", vsxVectorScale("2 3", 2), "4.000000 6.000000");
check("vsxVectorNormalise", vsxVectorNormalise("3 4"), "0.600000 0.800000");
check("vsxVectorNormalise of zero", vsxVectorNormalise("0 0"), "0.000000 0.000000");
check("vsxVectorDot", vsxVectorDot("1 2", "3 4"), "11");
check("vsxVectorCompare near", vsxVectorCompare("0 0", "0.00005 0"), "1");
check("vsxVectorCompare with small epsilon", vsxVectorCompare("0 0", "0.00005 0", 0.00001), "0");
check("vsxVectorDistance", vsxVectorDistance("1 1", "4 5"), "5");
check("vsxVectorLength", vsxVectorLength("3 4"), "5");
check("vsxAngleBetween", vsxAngleBetween("1 0", "0 1"), "90");
checkNear("vsxAngleBetween parallel is a number near 0", vsxAngleBetween("1 1", "2 2"), "0", 0.1);
check("vsxAngleToPoint right", vsxAngleToPoint("0 0", "1 0"), "90");
check("vsxAngleToPoint up", vsxAngleToPoint("0 0", "0 -1"), "0");
check("vsxAngleToPoint down", mAbs(vsxAngleToPoint("0 0", "0 1")), "180");
check("vsxRectNormalise", vsxRectNormalise("5 1", "2 7"), "2.000000 1.000000 5.000000 7.000000");
// Large coordinates are written in full.
check("vsxVectorAdd of big numbers", vsxVectorAdd("1e30 -1e30", "0 0"),
      "1000000015047466219876688855040.000000 -1000000015047466219876688855040.000000");

// console: vsxVectorAdd() - Invalid number of parameters!
check("vsxVectorAdd refuses one element", vsxVectorAdd("1", "2 3"), "");
// console: vsxVectorLength() - Invalid number of parameters!
check("vsxVectorLength refuses one element", vsxVectorLength("5"), "0");
// console: vsxVectorCompare() - Invalid number of parameters!
check("vsxVectorCompare refuses one element", vsxVectorCompare("1 1", "1"), "0");

finishChecks();
