#pragma once
// The result values of the last collision-library query that wrote them:
// one set for the whole program, all 0 at start. Read them right after the
// query; the next query overwrites them.

// Final position of the last colSweepFinish that returned true.
float colFinalX();
float colFinalY();
float colFinalZ();

// Contact point (world space) of the last colSweepRespond or successful
// colPickTest.
float colResultX();
float colResultY();
float colResultZ();

// Contact normal, time, surface number and triangle index of the last
// successful colSweepDetect or colPickTest.
float colResultNX();
float colResultNY();
float colResultNZ();
float colResultTime();
int colResultSurface();
int colResultTriangle();
