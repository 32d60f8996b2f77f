declare const __DEFAULT_SERVICE_ADDRESS__: string;
declare const __FEEDBACK_ADDRESS__: string;
