exec("harness/check.cs");

checkNear("quadratic two", mSolveQuadratic(1, -3, 2), "2 1 2", 0.0001);
checkNear("quadratic double", getWords(mSolveQuadratic(1, 2, 1), 0, 1), "1 -1", 0.0001);
check("quadratic none", getWord(mSolveQuadratic(1, 0, 1), 0), 0);
checkNear("quadratic linear", getWords(mSolveQuadratic(0, 2, -4), 0, 1), "1 2", 0.0001);
check("quadratic constant", getWord(mSolveQuadratic(0, 0, 5), 0), 0);
checkNear("cubic three", mSolveCubic(1, -6, 11, -6), "3 1 2 3", 0.0001);
checkNear("cubic as quadratic", getWords(mSolveCubic(0, 1, -3, 2), 0, 2), "2 1 2", 0.0001);
checkNear("quartic four", mSolveQuartic(1, 0, -5, 0, 4), "4 -2 -1 1 2", 0.0001);
check("quartic none", getWord(mSolveQuartic(1, 0, 0, 0, 1), 0), 0);
checkNear("quartic q negative", mSolveQuartic(1, -1, -7, 1, 6), "4 -2 -1 1 3", 0.0001);
checkNear("quartic q positive", mSolveQuartic(1, 1, -7, -1, 6), "4 -3 -1 1 2", 0.0001);

finishChecks();
