exec("harness/check.cs");

check("VectorAdd", VectorAdd("1 2", "1"), "2 2 0");
check("VectorSub", VectorSub("1 2 3", "3 2 1"), "-2 0 2");
check("VectorScale", VectorScale("1 -2 3", 2), "2 -4 6");
check("VectorNormalize zero", VectorNormalize("0 0 0"), "0 0 0");
check("VectorNormalize", VectorNormalize("3 0 4"), "0.6 0 0.8");
check("VectorDot", VectorDot("1 2 3", "4 5 6"), 32);
check("VectorCross", VectorCross("1 0 0", "0 1 0"), "0 0 1");
check("VectorDist", VectorDist("1 1 1", "4 5 1"), 5);
check("VectorLen", VectorLen("3 4"), 5);
check("VectorOrthoBasis", VectorOrthoBasis("0 0 1 0"), "1 0 0 0 1 0 0 0 1");
check("getBoxCenter", getBoxCenter("0 0 0 2 4 6"), "1 2 3");

checkNear("MatrixCreate", MatrixCreate("1 2 3", "0 0 1 90"), "1 2 3 0 0 1 1.5708", 0.0001);
checkNear("MatrixMulVector", MatrixMulVector("0 0 0 0 0 1 1.5707963", "1 0 0"), "0 -1 0", 0.0001);
checkNear("MatrixMulPoint", MatrixMulPoint("10 20 30 0 0 1 1.5707963", "1 0 0"), "10 19 30", 0.0001);
checkNear("MatrixMulPoint short", MatrixMulPoint("1 2 3", "1 1 1"), "2 3 4", 0.0001);
checkNear("MatrixMultiply", MatrixMultiply("1 0 0 0 0 1 1.5707963", "0 1 0 0 0 1 1.5707963"),
          "2 0 0 0 0 1 3.14159", 0.001);
checkNear("MatrixCreateFromEuler", getWords(MatrixCreateFromEuler("0 0 0"), 0, 2), "0 0 0", 0);

check("mRound up", mRound(2.5), 3);
check("mRound negative", mRound(-2.5), -3);
check("mRound small", mRound(1.2), 2);
check("mFloor", mFloor(-1.5), -2);
check("mCeil", mCeil(1.2), 2);
check("mFloatLength", mFloatLength(3.14159, 2), "3.14");
check("mFloatLength cap", mFloatLength(1.5, 12), "1.500000000");
check("mAbs", mAbs(-4.5), 4.5);
check("mSqrt", mSqrt(16), 4);
check("mPow", mPow(2, 10), 1024);
check("mClamp", mClamp(5, 0, 1), 1);
checkNear("mDegToRad", mDegToRad(180), 3.14159, 0.0001);
checkNear("mRadToDeg", mRadToDeg(3.14159265), 180, 0.001);
checkNear("mAtan", mAtan(1, 0), 1.5708, 0.0001);

finishChecks();
