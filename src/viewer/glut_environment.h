// Fits the process environment to glutInit on this platform.
#ifndef RAVELINTH_GLUT_ENVIRONMENT_H
#define RAVELINTH_GLUT_ENVIRONMENT_H

// Called once, before glutInit.
void prepareGlutEnvironment();

#endif
