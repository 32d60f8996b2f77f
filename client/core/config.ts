// Build-time settings, fixed by the bundler from environment variables.

/** Service address used while the user has stored none of their own. */
export const DEFAULT_SERVICE_ADDRESS: string = __DEFAULT_SERVICE_ADDRESS__;

/** E-mail address that receives the users' feedback. */
export const FEEDBACK_ADDRESS: string = __FEEDBACK_ADDRESS__;
