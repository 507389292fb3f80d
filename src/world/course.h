// Shot courses: the routine of each course kind, run once a step before the shot moves. A
// routine may change the course speed, the direction of the acceleration and the flying state.
#pragma once
#include <cstdint>

class cShot;

using cCourseProc = void (*)(cShot& shot);
// Straight, aim once (hero, nearest of a group, target), home (hero, nearest of a group,
// target, nearest of a group chosen anew), wave, fall.
extern const cCourseProc COURSE_PROC_TABLE[10];

// Runs the routine of the shot's course kind; a kind outside the table flies straight.
void RunCourse(cShot& shot);
// Logic steps to fly p half blocks at v pixels a step; 0 without speed.
int32_t CourseSteps(int32_t p, double v);
